/*
 * Checks that the default palette holds sixteen hues of sixteen shades, and that a hue and an
 * intensity from 0 to 1 map to the matching entry.
 */
#include "viewer/palette.h"

#include <gtest/gtest.h>

#include "platform/host/harness.h"
#include "platform/vga.h"

namespace {

TEST(Palette, ShadesRampEachHueFromBlackToItsFullColour) {
  harness::Power_on();
  Load_default_palette();
  struct Case {
    int entry;
    std::array<uint8_t, 3> rgb;
  };
  // An entry is hue x 16 + shade, and each component is its full value x shade / 15, rounded to
  // the nearest whole number.
  const Case cases[] = {
      {0, {0, 0, 0}},    // cleared pages are black
      {15, {0, 0, 63}},  // hue 0 is blue
      {6 * 16 + 15, {63, 63, 63}},
      {6 * 16 + 1, {4, 4, 4}},      // 63 / 15 = 4.2
      {13 * 16 + 7, {14, 14, 29}},  // 31 x 7 / 15 = 14.47, 63 x 7 / 15 = 29.4
      {11 * 16 + 8, {34, 17, 0}},   // 63 x 8 / 15 = 33.6, 31 x 8 / 15 = 16.53
      {15 * 16 + 15, {63, 31, 31}},
      {9 * 16, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Vga.dac[c.entry], c.rgb) << "entry " << c.entry;
}

TEST(Palette, ColourIndexRoundsTheIntensityToAShade) {
  // Full intensity is shade 15, so hue 6 gives 6 x 16 + 15 = 111.
  EXPECT_EQ(Colour_index(6, 1.0), 111);
  EXPECT_EQ(Colour_index(3, 0.5), 56);   // 7.5 rounds up
  EXPECT_EQ(Colour_index(3, 0.03), 48);  // 0.45 rounds down
  EXPECT_EQ(Colour_index(0, 0.0), 0);
  EXPECT_TRUE(Colour_in_range(15, 0.0));
  EXPECT_TRUE(Colour_in_range(0, 1.0));
  EXPECT_FALSE(Colour_in_range(16, 0.5));
  EXPECT_FALSE(Colour_in_range(2, -1.0));
  EXPECT_FALSE(Colour_in_range(2, 1.01));
}

}  // namespace
