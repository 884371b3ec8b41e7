#pragma once
// The palette editor: the 256 palette entries as a 16 x 16 grid of swatches, one row a hue, one
// column a shade; keys pick a hue and change the red, green and blue of its full colour, and the
// hue's 16 shades are rebuilt at once. The 16 full colours are saved to and loaded from a file.
#include <cstdint>
#include <string_view>

#include "geometry/fixed.h"

// The file the editor saves to and loads from, in the current folder.
constexpr std::string_view Palette_file_name = "pal_set.col";

// Fills pixels x1 to x2 inclusive on rows y1 to y2 - 1 of page 0; nothing when x2 <= x1 or
// y2 <= y1.
void Fill_rectangle(uint8_t colour, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Sets the 16 shades of a hue from its full colour (components 0 to 1): shade i has i / 15 of
// each. Ignored when the hue is above 15 or a component lies outside 0 to 1.
void Set_hue_ramp(uint8_t hue, Real red, Real green, Real blue);

// Writes the full colour of every hue, one line a hue, each component a fraction of 63.
void Save_palette(std::string_view file_name);
// Reads the 16 lines that Save_palette writes and sets each hue's shades from its line.
void Load_palette(std::string_view file_name);

class Palette_editor {
 public:
  // Sets the display mode and the built-in palette, and draws the grid and the marker.
  void Start();
  // Handles one key; false when the key ends the editor.
  bool Press(char key);

 private:
  void Draw_marker(uint8_t colour);
  void Change(int16_t& component, int step);

  uint8_t hue_ = 0;
  // The components the colour keys change; read from the colour table only when space moves
  // the selection.
  int16_t red_ = 0, green_ = 0, blue_ = 0;
};

// The program: the editor until q, then text mode and the end.
[[noreturn]] void Run_paledit();
