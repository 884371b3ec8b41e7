#include "apps/steelworks/dialogue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "apps/steelworks/pit.h"
#include "apps/steelworks/works.h"
#include "platform/keyboard.h"
#include "platform/text_in.h"
#include "viewer/camera.h"
#include "viewer/pointer.h"
#include "viewer/text.h"
#include "viewer/world.h"

Steel_dialogue Dialogue;

namespace {

constexpr uint8_t Enter = 13;
constexpr uint8_t Backspace = 8;
constexpr uint8_t Escape = 27;
constexpr int16_t Prompt_column = 5;
constexpr int16_t Prompt_row = 15;

// The step interval's bounds, in simulated seconds. A frame of the longest step takes a few
// hundredths of a second of simulation (the pits' temperatures are integrated second by
// second), so the program still answers; the shortest is about real time at 60 frames a second,
// and halving on would only bring the simulated time to a standstill.
constexpr Real Longest_step = 4096;
constexpr Real Shortest_step = 1.0 / 64;

// A number too long for the width is returned whole, not cut: 1100 in width 5 gets one leading
// blank, while 123456 keeps its six characters.
std::string Right_aligned(long n, std::size_t width) {
  std::string text = std::to_string(n);
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// Converts a pixel to a text cell of eight pixels; pixels 8 to 15, for instance, all give cell 1.
int16_t Cell(int16_t pixel) { return static_cast<int16_t>(std::lround((pixel - 4) / 8.0)); }

// The screen's text grid and a panel's size in its cells.
constexpr int16_t Screen_columns = 40;
constexpr int16_t Screen_rows = 30;
constexpr int16_t Panel_columns = 21;
constexpr int16_t Panel_rows = 5;

// A panel's first cell along one side of the screen: its pit's, moved back as far as it takes
// for the panel to fit when the pit stands near the right or the bottom edge. A pit off the
// screen keeps its cell, and its panel shows no more of itself than before.
int16_t Fitted(int16_t cell, int16_t size, int16_t cells) {
  return cell >= 0 && cell < cells ? std::min<int16_t>(cell, cells - size) : cell;
}

// A line typed at the keyboard after the prompt, each character shown as it comes, up to Enter;
// none when Escape cancels it.
std::optional<std::string> Typed_line(int16_t column) {
  std::string line;
  for (;;) {
    const auto key = static_cast<uint8_t>(Read_key());
    if (key == Enter) return line;
    if (key == Escape) return std::nullopt;
    if (key == 0) {
      Read_key();  // an extended key: its scan code adds nothing
    } else if (key == Backspace) {
      if (line.empty()) continue;
      line.pop_back();
      Draw_text(static_cast<int16_t>(column + line.size()), Prompt_row, " ", 5, 1.0, 0, 1.0);
    } else {
      Draw_text(static_cast<int16_t>(column + line.size()), Prompt_row, std::string(1, key), 5,
                1.0, 0, 1.0);
      line.push_back(static_cast<char>(key));
    }
  }
}

// The pit number asked for after the prompt; 0 (no pit) for a line that is not a whole number,
// which would otherwise stop the program, and for a prompt cancelled.
int16_t Ask_for_pit(std::string_view prompt) {
  Draw_text(Prompt_column, Prompt_row, prompt, 5, 1.0, 0, 1.0);
  std::optional<std::string> typed =
      Typed_line(static_cast<int16_t>(Prompt_column + prompt.size()));
  if (!typed) return 0;
  Text_in line = Text_in::From_text(std::move(*typed), "standard input");
  int16_t n;
  return line.Read_integer(n) ? n : 0;
}

void Draw_panel(const Pit& pit, int16_t column, int16_t row) {
  auto temperature = [](Real t) { return Right_aligned(std::lround(t), 5); };
  const std::string lines[Panel_rows] = {
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
      "\xBAPit number   :" + Right_aligned(pit.number, 5) + "\xBA",
      "\xBA" "Furnace temp.:" + temperature(pit.furnace_temperature->Value) + "\xBA",
      "\xBAIngot temp.  :" + temperature(pit.ingot_temperature->Value) + "\xBA",
      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
  };
  for (int i = 0; i < Panel_rows; ++i)
    Draw_text(column, static_cast<int16_t>(row + i), lines[i], 2, 0.0, 6, 0.8);
}

}  // namespace

std::string Time_text(Real time) {
  const long long t = std::llround(time);
  return std::to_string(t / 3600) + ":" + Right_aligned(t % 3600 / 60, 2) + ":" +
         Right_aligned(t % 60, 2);
}

void Steel_step() {
  if (Dialogue.cyberman) Cyberman_steer();
  if (Dialogue.mouse) Mouse_steer();
  Handle_key();
  for (int k = 1; k <= Pit_count; ++k) {
    Pits[k]->gauge->Update_gauge();
    Pits[k]->Glow();
  }
  Draw_frame();
}

bool Steel_key(char key) {
  Real& interval = Dialogue.step_delay->p1;
  switch (key) {
    case '>': interval = std::min(interval * 2, Longest_step); return true;
    case '<': interval = std::max(interval / 2, Shortest_step); return true;
    case 'o':
    case 'c': {
      const bool open = key == 'o';
      const int16_t n = Ask_for_pit(open ? "Open Pit: Enter number :- " : "Close Pit: Enter number :- ");
      if (n >= 1 && n <= Pit_count) {
        if (open) {
          Pits[n]->Open_lid(World_time(), 30);
        } else {
          Pits[n]->Close_lid(World_time(), 30);
        }
      }
      return true;
    }
    default: return false;
  }
}

int Farthest_panel(int16_t limit) {
  int best = 0;
  int16_t best_depth = INT16_MIN;
  for (int k = 1; k <= Pit_count; ++k) {
    if (!Panel_flags[k]) continue;
    int16_t x, y, depth;
    Pits[k]->model->Project_position(x, y, depth);
    // Greater depth means farther away. Both comparisons are strict: the first keeps the
    // lowest-numbered pit on a tie, and the second leaves out the panel just drawn.
    if (best_depth < depth && depth < limit) {
      best = k;
      best_depth = depth;
    }
  }
  return best;
}

void Dial_click(object3d*) { Dialogue.time_display = !Dialogue.time_display; }

void Steel_panels() {
  int16_t x, y, depth;
  if (Dialogue.time_display) {
    Dialogue.clock.dial->Project_position(x, y, depth);
    Draw_text(static_cast<int16_t>(Cell(x) - 3), Cell(y), Time_text(Sim.Now), 3, 1.0, 2, 1.0);
  }
  // Farthest first, so that nearer panels cover farther ones.
  int16_t limit = INT16_MAX;
  while (int pit = Farthest_panel(limit)) {
    Pits[pit]->model->Project_position(x, y, depth);
    Draw_panel(*Pits[pit], Fitted(Cell(x), Panel_columns, Screen_columns),
               Fitted(Cell(y), Panel_rows, Screen_rows));
    limit = depth;
  }
}
