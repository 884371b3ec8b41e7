#pragma once
// The picture the probe shows: a colour table of its own and a pattern that uses every entry,
// with edges that fall inside memory words, so that a picture of it checks every pixel's place
// and colour.
#include <cstdint>

inline uint8_t Probe_pixel(int x, int y) { return static_cast<uint8_t>(x / 5 + (y / 15) * 64); }

// Entry i of the colour table: 6-bit red, green, blue.
inline void Probe_colour(int i, uint8_t rgb[3]) {
  rgb[0] = static_cast<uint8_t>(i % 64);
  rgb[1] = static_cast<uint8_t>((i * 7) % 64);
  rgb[2] = static_cast<uint8_t>(63 - i / 4);
}
