#pragma once
// The pointer cursor: a transparent sprite of up to 16 rows of 16 pixels, drawn on the drawing
// page with its hot spot at a given pixel.
#include <array>
#include <cstdint>

struct Cursor_sprite {
  std::array<uint16_t, 16> rows{};  // bit 15 is the leftmost pixel
  int16_t row_count = 0;
  int16_t hot_x = 0;
  int16_t hot_y = 0;
  uint8_t colour = 0;  // palette index
};

extern Cursor_sprite Cursor;

// Draws the set pixels of Cursor with its hot spot at (x, y), clipped to the screen.
void Draw_cursor(int16_t x, int16_t y);
