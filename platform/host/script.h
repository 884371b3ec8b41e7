#pragma once
// Input scripts: what the user does, frame by frame, in a headless run (or in a window, on top of
// the user). One event a line, `N VERB ARGS`, N the number of frames shown at or after which the
// event happens; `#` starts a comment. `N run-to-end` lets the program run on from frame N until
// it ends by itself. A first line `devices mouse|cyberman|both|none` says which
// drivers answer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The highest frame number of an event: 100000000 frames, 19 days at 60 a second.
constexpr uint32_t Last_frame = 100'000'000;
// The longest script file, in bytes.
constexpr std::size_t Longest_script = 1 << 20;

struct Script_event {
  enum Verb { Keys, Ext, Move, Buttons, Pad, Shot, End, Run_to_end };
  uint32_t frame = 0;
  int line = 0;
  Verb verb = End;
  std::string text;  // Keys: the bytes to type (Enter as 13); Shot: the file name
  int values[6] = {};
};

struct Script {
  bool mouse_driver = true;
  bool cyberman = false;
  std::vector<Script_event> events;  // in frame order; events of one frame in line order
};

// The script in `text`; nullopt with `error` set ("line 3: unknown verb \"jump\"") when a line is
// not understood.
std::optional<Script> Parse_script(std::string_view text, std::string& error);
