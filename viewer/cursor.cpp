#include "viewer/cursor.h"

#include <algorithm>

#include "platform/vga.h"
#include "viewer/display.h"

Cursor_sprite Cursor;

void Draw_cursor(int16_t x, int16_t y) {
  const int left = x - Cursor.hot_x;
  const int top = y - Cursor.hot_y;
  // The sprite's columns that lie on the screen, as a row mask (bit 15 = column 0).
  uint32_t visible = 0;
  for (int column = 0; column < 16; ++column) {
    const int screen_x = left + column;
    if (screen_x >= 0 && screen_x < Screen_width) visible |= 0x8000u >> column;
  }
  // The plane byte of the sprite's first column and where in it that column falls. A row
  // shifted by up to 3 pixels covers five plane bytes.
  const int first_byte = left >> 2;
  const int shift = left & 3;
  const int rows = std::clamp<int>(Cursor.row_count, 0, static_cast<int>(Cursor.rows.size()));
  Select_map_mask();
  Map_mask mask;
  for (int row = 0; row < rows; ++row) {
    const int screen_y = top + row;
    if (screen_y < 0) continue;
    if (screen_y >= Screen_height) break;
    const uint32_t pattern = ((Cursor.rows[row] & visible) << 16) >> shift;
    const int row_offset = Drawing_page_offset + screen_y * Bytes_per_row + first_byte;
    for (int byte = 4; byte >= 0; --byte) {
      const uint32_t nibble = (pattern >> (28 - 4 * byte)) & 0xF;
      if (nibble == 0) continue;
      mask.Set(Nibble_to_planes[nibble]);
      Video_write_byte(static_cast<uint16_t>(row_offset + byte), Cursor.colour);
    }
  }
}
