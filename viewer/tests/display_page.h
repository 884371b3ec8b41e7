#pragma once
// Reading a page back through the card, for the display tests.
#include <cstdint>
#include <vector>

#include "platform/ports.h"
#include "platform/vga.h"
#include "viewer/display.h"

// A page's 320x240 palette indices, row by row, read plane by plane through read map select.
inline std::vector<uint8_t> Read_page(uint16_t page = Drawing_page_offset) {
  std::vector<uint8_t> pixels(Screen_width * Screen_height);
  for (int plane = 0; plane < 4; ++plane) {
    Port_out_word(Graphics_port, static_cast<uint16_t>(0x0004 | plane << 8));
    for (int y = 0; y < Screen_height; ++y) {
      for (int i = 0; i < Bytes_per_row; ++i) {
        pixels[y * Screen_width + i * 4 + plane] =
            Video_read_byte(static_cast<uint16_t>(page + y * Bytes_per_row + i));
      }
    }
  }
  return pixels;
}

inline uint8_t Pixel(const std::vector<uint8_t>& page, int x, int y) {
  return page[y * Screen_width + x];
}
