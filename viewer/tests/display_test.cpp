/*
 * Checks the display routines at three levels: the card's registers, its raw memory and the
 * picture that reaches the screen. Tests that look for cleared memory first paint all of it with a
 * non-zero colour, so that a routine which clears too little or too much is noticed. The last
 * tests need no graphics page of their own: one compares picture sizes around a mode change, the
 * other checks the mask tables bit by bit.
 */
#include "viewer/display.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host/harness.h"
#include "viewer/tests/display_page.h"

namespace {

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::Power_on();
    Set_unchained_mode();
  }
};

// Every page byte of every plane, written through the map mask with one colour.
void Paint_memory(uint8_t colour) {
  Set_map_mask(0x0F);
  // The counter is 32 bits wide because a 16-bit one would wrap to 0 before reaching 0x10000 and
  // the loop would never end.
  for (uint32_t offset = 0; offset < 0x10000; ++offset) {
    Video_write_byte(static_cast<uint16_t>(offset), colour);
  }
}

TEST_F(Display, ModeSetUpWritesTheUnchained480LineRegisters) {
  EXPECT_EQ(Vga.sequencer[0x04], 0x06);
  EXPECT_EQ(Vga.sequencer[0x00], 0x03);
  EXPECT_EQ(Vga.sequencer[0x02], 0x0F);
  EXPECT_EQ(Vga.misc_output, 0xE3);
  const std::pair<int, int> crtc[] = {{0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x41}, {0x10, 0xEA},
                                      {0x11, 0xAC}, {0x12, 0xDF}, {0x14, 0x00}, {0x15, 0xE7},
                                      {0x16, 0x06}, {0x17, 0xE3}};
  for (auto [index, value] : crtc) EXPECT_EQ(Vga.crtc[index], value) << "CRTC " << index;
  EXPECT_FALSE(Vga.chain4);
}

TEST_F(Display, ModeSetUpClearsAllVideoMemoryAndDrawsOnPageZero) {
  // Memory and page offset both start out wrong here, so the zeros checked below can only come
  // from the second mode set-up.
  Paint_memory(0x5A);
  Drawing_page_offset = Second_page;
  Set_unchained_mode();
  EXPECT_EQ(Drawing_page_offset, 0);
  EXPECT_TRUE(std::all_of(Vga.memory.begin(), Vga.memory.end(), [](uint32_t w) { return w == 0; }));
}

TEST_F(Display, ClearTouchesOnlyTheDrawingPage) {
  Paint_memory(0x77);
  Drawing_page_offset = Second_page;
  Clear_page();
  for (uint32_t offset = 0; offset < 0x10000; ++offset) {
    const bool in_page = offset >= Second_page && offset < Second_page + Page_size;
    // A memory word holds one byte for each plane, so a byte painted 0x77 through all four planes
    // reads back as 0x77777777.
    ASSERT_EQ(Vga.memory[offset], in_page ? 0u : 0x77777777u) << "offset " << offset;
  }
}

TEST_F(Display, ShowPageDisplaysThatPageAfterTheRetrace) {
  Drawing_page_offset = Second_page;
  Set_map_mask(0x0F);
  Video_write_byte(Second_page + 10 * Bytes_per_row + 2, 42);  // pixels 8..11 of row 10
  const uint32_t frames = harness::Frames_shown();
  Show_page(Second_page);
  EXPECT_EQ(Vga.shown_start, Second_page);
  EXPECT_GT(harness::Frames_shown(), frames);
  const harness::Picture screen = harness::Screen();
  ASSERT_EQ(screen.width, Screen_width);
  ASSERT_EQ(screen.height, Screen_height);
  // Pixels 7 and 12 lie just outside the byte that was written and must stay 0.
  for (int x = 7; x <= 12; ++x) {
    EXPECT_EQ(screen.pixels[10 * Screen_width + x], x >= 8 && x <= 11 ? 42 : 0) << "x " << x;
  }
  // Page zero is still black from the mode set-up, so pixel 8 must lose its colour once that page
  // is shown.
  Show_page(0);
  EXPECT_EQ(harness::Screen().pixels[10 * Screen_width + 8], 0);
}

TEST(Text_mode_return, LeavesTheGraphicsPicture) {
  harness::Power_on();
  const harness::Picture text = harness::Screen();
  Set_unchained_mode();
  // Without this check the sizes compared below could agree merely because the graphics mode was
  // never entered.
  ASSERT_EQ(harness::Screen().width, Screen_width);
  Text_mode();
  const harness::Picture back = harness::Screen();
  EXPECT_EQ(back.width, text.width);
  EXPECT_EQ(back.height, text.height);
}

TEST(Plane_masks, SelectThePlanesOfTheirPixels) {
  for (int k = 0; k < 4; ++k) {
    for (int plane = 0; plane < 4; ++plane) {
      // For k = 1 the left mask is 0x0E (planes 1 to 3) and the right mask 0x03 (planes 0 and 1).
      EXPECT_EQ((Left_edge_mask[k] >> plane) & 1, plane >= k ? 1 : 0);
      EXPECT_EQ((Right_edge_mask[k] >> plane) & 1, plane <= k ? 1 : 0);
    }
  }
  // Bit 3 of a pattern is its leftmost pixel, plane 0.
  for (int pattern = 0; pattern < 16; ++pattern) {
    for (int pixel = 0; pixel < 4; ++pixel) {
      // The table reverses the bit order: pattern 0011, the two rightmost pixels, becomes plane
      // mask 1100.
      EXPECT_EQ((Nibble_to_planes[pattern] >> pixel) & 1, (pattern >> (3 - pixel)) & 1);
    }
  }
}

}  // namespace
