#pragma once
// Text in a grid of 40 columns by 30 rows of 8x8 cells on the drawing page, with the BIOS font.
#include <cstdint>
#include <string_view>

#include "geometry/fixed.h"

// The BIOS's 8x8 character patterns: 8 bytes per character code, top row first, bit 7 leftmost.
extern const uint8_t* Font;

// Asks the BIOS where its 8x8 font is and keeps the address in Font.
void Fetch_font();

// Draws text with its first character in cell (column, row). The cells get the background
// colour first, then the glyphs' set pixels the foreground colour; a colour whose hue is above
// 15 or whose intensity is outside 0..1 is left out (intensity -1 draws text without a
// background). Cells beyond column 39 and rows outside 0..29 are not drawn.
void Draw_text(int16_t column, int16_t row, std::string_view text, uint8_t hue, Real intensity,
               uint8_t background_hue, Real background_intensity);
