#include "tools/paledit/palette_editor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/real_text.h"
#include "platform/text_in.h"
#include "viewer/display.h"
#include "viewer/fill.h"
#include "viewer/palette.h"

namespace {

constexpr int Hues = 16;
constexpr int Shades = 16;
constexpr int16_t Swatch = 15;        // swatches are 15 pixels apart
constexpr int16_t Marker_left = 240;  // the marker stands right of the grid
constexpr int16_t Marker_right = 255;
constexpr int16_t Full = 63;          // a 6-bit colour component at full scale

uint8_t Full_colour(uint8_t hue) { return static_cast<uint8_t>(hue * Shades + Shades - 1); }

// Colour-table entry `entry` through the BIOS (int 10h, AX=1015h).
void Read_colour(uint8_t entry, int16_t& red, int16_t& green, int16_t& blue) {
  Registers registers;
  registers.ax = 0x1015;
  registers.bx = entry;
  Intr(0x10, registers);
  red = static_cast<int16_t>(registers.dx >> 8);
  green = static_cast<int16_t>(registers.cx >> 8);
  blue = static_cast<int16_t>(registers.cx & 0xFF);
}

bool Fraction(Real value) { return value >= 0 && value <= 1; }

// How many blank-separated words a line holds.
int Word_count(const std::string& line) {
  int count = 0;
  bool in_word = false;
  for (char c : line) {
    bool blank = static_cast<unsigned char>(c) <= 32;
    if (!blank && !in_word) ++count;
    in_word = !blank;
  }
  return count;
}

}  // namespace

void Fill_rectangle(uint8_t colour, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x2 <= x1 || y2 <= y1) return;
  const int top = std::max<int>(y1, 0);
  const int rows = std::min<int>(y2, Screen_height) - top;
  if (rows <= 0) return;
  std::array<int32_t, Screen_height> left, right;
  left.fill(x1);
  right.fill(x2);
  Port_out(Sequencer_port, Map_mask_register);  // the span writer sends only the masks
  Fill_spans(static_cast<int16_t>(top), rows, left.data(), right.data(), colour);
}

void Set_hue_ramp(uint8_t hue, Real red, Real green, Real blue) {
  if (hue >= Hues || !Fraction(red) || !Fraction(green) || !Fraction(blue)) return;
  const Real full[3] = {Full * red, Full * green, Full * blue};
  std::array<uint8_t, Shades * 3> table;
  for (int shade = 0; shade < Shades; ++shade)
    for (int c = 0; c < 3; ++c)
      table[shade * 3 + c] = static_cast<uint8_t>(std::round(shade * full[c] / 15));
  Registers registers;
  registers.ax = 0x1012;
  registers.bx = static_cast<uint16_t>(hue * Shades);
  registers.cx = Shades;
  registers.es_dx = table.data();
  Intr(0x10, registers);
}

void Save_palette(std::string_view file_name) {
  // A save that fails leaves the file that was there before.
  Out_file file(file_name, Out_file::Replace_on_close);
  for (int hue = 0; hue < Hues; ++hue) {
    int16_t red, green, blue;
    Read_colour(Full_colour(static_cast<uint8_t>(hue)), red, green, blue);
    file.Writeln(Real_text(red / Real(Full)) + " " + Real_text(green / Real(Full)) + " " +
                 Real_text(blue / Real(Full)));
  }
  file.Close();
}

void Load_palette(std::string_view file_name) {
  Text_in file = Text_in::Open(file_name);
  std::string name = Dos_name(file_name);
  for (int hue = 0; hue < Hues; ++hue) {
    // Line k is hue k: a missing line, or one with fewer than three numbers, is a read error
    // rather than black read from nowhere.
    if (file.End_of_file()) Run_error(Disk_read_error, name);
    std::string line = file.Read_line();
    if (Word_count(line) < 3) Run_error(Disk_read_error, name);
    Text_in numbers = Text_in::From_text(line, name);
    Real red = numbers.Read_real();
    Real green = numbers.Read_real();
    Real blue = numbers.Read_real();
    Set_hue_ramp(static_cast<uint8_t>(hue), red, green, blue);
  }
}

void Palette_editor::Start() {
  Set_unchained_mode();
  Load_default_palette();
  for (int16_t row = 0; row < Hues; ++row)
    for (int16_t column = 0; column < Shades; ++column)
      Fill_rectangle(static_cast<uint8_t>(row * Shades + column), column * Swatch, row * Swatch,
                     column * Swatch + Swatch, row * Swatch + Swatch);
  Draw_marker(Full_colour(hue_));
}

void Palette_editor::Draw_marker(uint8_t colour) {
  const int16_t top = hue_ * Swatch;
  Fill_rectangle(colour, Marker_left, top, Marker_right, top + Swatch);
}

void Palette_editor::Change(int16_t& component, int step) {
  component = static_cast<int16_t>(component + step);
  if (component < 0) component = 0;
  if (component > Full) component = Full;
  Set_hue_ramp(hue_, red_ / Real(Full), green_ / Real(Full), blue_ / Real(Full));
}

bool Palette_editor::Press(char key) {
  switch (key) {
    case ' ':
      Draw_marker(0);
      hue_ = static_cast<uint8_t>((hue_ + 1) % Hues);
      Draw_marker(Full_colour(hue_));
      Read_colour(Full_colour(hue_), red_, green_, blue_);
      break;
    case 'r': Change(red_, -1); break;
    case 'R': Change(red_, +1); break;
    case 'g': Change(green_, -1); break;
    case 'G': Change(green_, +1); break;
    case 'b': Change(blue_, -1); break;
    case 'B': Change(blue_, +1); break;
    case 's': Save_palette(Palette_file_name); break;
    case 'l': Load_palette(Palette_file_name); break;
    case 'q':
    case 'Q': return false;
    default: break;
  }
  return true;
}

void Run_paledit() {
  Palette_editor editor;
  editor.Start();
  for (;;) {
    char key = Read_key();
    // An extended key is a 0 and its scan code; the code is no editor key, although several
    // codes share their value with one (Page Down is "Q", Insert is "R").
    if (key == 0) {
      Read_key();
      continue;
    }
    if (!editor.Press(key)) break;
  }
  Text_mode();
  Halt(0);
}
