#pragma once
// The machine as a test drives it: power it on, press keys, move the mouse, move the CyberMan,
// and look at what the card shows. Tests in every layer use it; the headless host plays its
// scripts through it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// Back to the state of a machine just switched on: text mode, video memory and colour table
// cleared, keyboard buffer empty, mouse at rest, a mouse driver present and no CyberMan. The
// machine then runs unpaced and without a script; a wait for a key or a line that nothing typed
// ends the process (exit code 3), as a headless run does.
void Power_on();
// From now on until the next Power_on, Halt throws Halted, with the exit code, instead of ending
// the process (files being replaced are dropped first, as a halt drops them), so that a test can
// feed a reader that halts on bad input many inputs in one process. Nothing else of the halt
// happens: no halt line, no window closed.
struct Halted {
  int exit_code;
};
void Catch_halts();

// The experiment settings as TALON_REPLICATION, TALON_REPORT (empty: none) and TALON_UNTIL would
// give them, for the simulations that run from now on.
void Set_experiment(int replication, const std::string& report, std::optional<double> until);

// Loads the drivers afresh (a CyberMan comes with a mouse driver): the mouse at rest again.
void Set_devices(bool mouse_driver, bool cyberman);

// Characters into the keyboard buffer; '\r' (or '\n') is Enter.
void Type(std::string_view keys);
void Type_extended(uint8_t scan_code);  // an extended key: 0, then the scan code
// Mickeys. The motion counters take them whole; the driver's position moves one point across per
// mickey and one point down per two, within 0..639 x 0..199.
void Move_mouse(int dx, int dy);
void Set_buttons(uint8_t buttons);      // bit 0 left, bit 1 right, bit 2 middle
void Set_pad(const int16_t words[6]);   // the CyberMan's six state words

uint32_t Frames_shown();  // vertical retraces since power-on that presented a picture

// The picture on screen, scanned out from the card's registers: palette indices, row by row.
// In text mode it is blank, the size of the text screen (720x400): the terminal is the screen.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};
Picture Screen();

// The speaker: the frequency of the tone it plays, 0 when silent.
uint16_t Speaker_hertz();
// Every tone the speaker started since power-on, in hertz, oldest first: a beep that is over
// before anyone looks still counts.
const std::vector<uint16_t>& Tones_started();

}  // namespace harness
