/*
 * Fills a 256-entry colour table and loads it through the video BIOS; the index calculation relies
 * on the same hue x 16 + shade layout, so the two must change together.
 */
#include "viewer/palette.h"

#include <array>

#include "platform/interrupts.h"

namespace {

// Full-intensity red, green and blue of each hue, 6 bits each.
constexpr uint8_t Hue_colours[16][3] = {{0, 0, 63},  {0, 63, 0},   {0, 63, 63},  {63, 0, 0},
                                        {63, 0, 63}, {63, 63, 0},  {63, 63, 63}, {0, 63, 31},
                                        {0, 31, 63}, {31, 0, 63},  {63, 0, 31},  {63, 31, 0},
                                        {31, 63, 0}, {31, 31, 63}, {31, 63, 31}, {63, 31, 31}};

}  // namespace

bool Colour_in_range(uint8_t hue, Real intensity) {
  return hue <= 15 && intensity >= 0 && intensity <= 1;
}

uint8_t Colour_index(uint8_t hue, Real intensity) {
  // Hue 6 at intensity 1 gives 96 + 15 = 111; a hue above 15 would wrap in 8 bits.
  return static_cast<uint8_t>(hue * 16 + static_cast<int>(intensity * 15 + 0.5));
}

void Load_default_palette() {
  std::array<uint8_t, 768> table;
  for (int hue = 0; hue < 16; ++hue) {
    for (int shade = 0; shade < 16; ++shade) {
      for (int component = 0; component < 3; ++component) {
        // shade x full / 15 to the nearest integer
        int full = Hue_colours[hue][component];
        // Doubling keeps the rounding in integers: 31 at shade 8 gives (496 + 15) / 30 = 17, for
        // 16.53.
        table[(hue * 16 + shade) * 3 + component] =
            static_cast<uint8_t>((2 * shade * full + 15) / 30);
      }
    }
  }
  Registers registers;
  registers.ax = 0x1012;
  registers.bx = 0;
  registers.cx = 256;
  registers.es_dx = table.data();
  Intr(0x10, registers);
}
