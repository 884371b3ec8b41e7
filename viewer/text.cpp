/*
 * Draws strings into planar video memory in two passes: solid background cells first, then each
 * glyph row as two nibbles, each non-zero one written as a single byte through a plane mask. Both
 * passes share one clipped cell count and start offset. Glyphs are read through Font, fetched on
 * demand if still null.
 */
#include "viewer/text.h"

#include <algorithm>

#include "platform/interrupts.h"
#include "platform/vga.h"
#include "viewer/display.h"
#include "viewer/palette.h"

const uint8_t* Font = nullptr;

namespace {

constexpr int Columns = 40;
constexpr int Rows = 30;
constexpr int Cell = 8;
constexpr size_t Longest_clipped_text = 50;

}  // namespace

void Fetch_font() {
  Registers registers;
  registers.ax = 0x1130;
  registers.bx = 0x0300;
  Intr(0x10, registers);
  Font = registers.es_bp;
}

void Draw_text(int16_t column, int16_t row, std::string_view text, uint8_t hue, Real intensity,
               uint8_t background_hue, Real background_intensity) {
  if (column >= Columns || row < 0 || row >= Rows) return;
  if (column < 0) {
    // Text that starts left of the screen keeps its characters from position -column on,
    // counting from 1.
    if (static_cast<int>(text.size()) + column < 0) return;
    // The test above keeps the start inside the text; substr throws for a start past the end.
    text = text.substr(static_cast<size_t>(-column - 1), Longest_clipped_text);
    column = 0;
  }
  const int cells = std::min<int>(static_cast<int>(text.size()), Columns - column);
  const int first_row_offset = Drawing_page_offset + row * Cell * Bytes_per_row + column * 2;

  if (Colour_in_range(background_hue, background_intensity)) {
    const uint8_t colour = Colour_index(background_hue, background_intensity);
    // One address covers four pixels, one per plane, so a word with all planes enabled paints a
    // cell's 8-pixel line; colour 0x25 becomes 0x2525.
    const uint16_t pair = static_cast<uint16_t>(colour * 0x0101);
    Set_map_mask(0x0F);
    for (int cell = 0; cell < cells; ++cell) {
      for (int line = 0; line < Cell; ++line) {
        Video_write_word(static_cast<uint16_t>(first_row_offset + line * Bytes_per_row + cell * 2),
                         pair);
      }
    }
  }

  if (!Colour_in_range(hue, intensity)) return;
  if (!Font) Fetch_font();
  if (!Font) return;
  const uint8_t colour = Colour_index(hue, intensity);
  Select_map_mask();
  Map_mask mask;
  for (int cell = 0; cell < cells; ++cell) {
    // Codes from 0x80 up can be negative as plain char and would index before the font, hence the
    // cast.
    const uint8_t* glyph = Font + static_cast<uint8_t>(text[static_cast<size_t>(cell)]) * Cell;
    for (int line = 0; line < Cell; ++line) {
      const uint16_t at = static_cast<uint16_t>(first_row_offset + line * Bytes_per_row + cell * 2);
      // A zero nibble leaves the background showing. Row 0x18 splits into 1 and 8, so each half
      // gets one pixel.
      if (const uint8_t left = glyph[line] >> 4) {
        mask.Set(Nibble_to_planes[left]);
        Video_write_byte(at, colour);
      }
      if (const uint8_t right = glyph[line] & 0x0F) {
        mask.Set(Nibble_to_planes[right]);
        Video_write_byte(static_cast<uint16_t>(at + 1), colour);
      }
    }
  }
}
