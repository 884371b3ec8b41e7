/*
 * Draws a cursor sprite on the second page over a single scene colour, then reads the four planes
 * back and compares every screen pixel with what the sprite's bit rows predict. Cursor and the
 * video memory are shared state, so the tests that draw at several spots call SetUp again before
 * each draw; otherwise earlier crosses would still be on the page.
 */
#include "viewer/cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/harness.h"
#include "viewer/display.h"
#include "viewer/tests/display_page.h"

namespace {

constexpr uint8_t Scene = 0x33;

class Cursor_drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::Power_on();
    Set_unchained_mode();
    Drawing_page_offset = Second_page;
    // A page full of one scene colour, to show the cursor is transparent.
    Set_map_mask(0x0F);
    for (uint16_t i = 0; i < Page_size; ++i) Video_write_byte(Second_page + i, Scene);
    Cursor = Cursor_sprite{};
    // Bit 15 is column 0, so 0x0800 sets column 4 alone and 0xF780 sets columns 0 to 3 and 5 to 8,
    // leaving a hole at the hot spot (4, 4).
    Cursor.rows = {0x0800, 0x0800, 0x0800, 0x0800, 0xF780, 0x0800, 0x0800, 0x0800, 0x0800};
    Cursor.row_count = 9;
    Cursor.hot_x = 4;
    Cursor.hot_y = 4;
    Cursor.colour = 111;
  }

  // The page holds the scene with the set pixels of the sprite at (left, top), where on screen.
  static void Expect_sprite_at(int left, int top) {
    const std::vector<uint8_t> page = Read_page();
    for (int y = 0; y < Screen_height; ++y) {
      for (int x = 0; x < Screen_width; ++x) {
        const int row = y - top;
        const int column = x - left;
        const bool set = row >= 0 && row < Cursor.row_count && column >= 0 && column < 16 &&
                         (Cursor.rows[row] >> (15 - column) & 1);
        ASSERT_EQ(Pixel(page, x, y), set ? Cursor.colour : Scene)
            << "pixel (" << x << ", " << y << ") for the sprite at (" << left << ", " << top << ")";
      }
    }
  }
};

TEST_F(Cursor_drawing, CrossHairIsDrawnAroundItsHotSpotInEveryPlaneAlignment) {
  for (int16_t x : {160, 161, 162, 163}) {
    SetUp();
    Draw_cursor(x, 120);
    Expect_sprite_at(x - 4, 116);
    const std::vector<uint8_t> page = Read_page();
    EXPECT_EQ(Pixel(page, x, 120), Scene) << "the centre is left out";
  }
}

TEST_F(Cursor_drawing, IsClippedAtTheScreenEdges) {
  // At x = -3 the sprite starts at column -7, so just columns 7 and 8 of its middle row remain
  // visible; at y = 242 just its top two rows do.
  const int16_t spots[][2] = {{0, 0}, {2, 3}, {319, 239}, {317, 120}, {-3, 100}, {160, 242}};
  for (const auto& spot : spots) {
    SetUp();
    Draw_cursor(spot[0], spot[1]);
    Expect_sprite_at(spot[0] - 4, spot[1] - 4);
  }
}

TEST_F(Cursor_drawing, FullWidthRowsKeepTheirRightColumnsWhenShifted) {
  Cursor.rows = {0xFFFF, 0x8001};
  Cursor.row_count = 2;
  Cursor.hot_x = 0;
  Cursor.hot_y = 0;
  // Pixel 43 is plane 3 of byte 10, so the sixteen columns spread over five bytes, and 0x8001 may
  // set pixels 43 and 58 only.
  Draw_cursor(43, 10);
  Expect_sprite_at(43, 10);
}

}  // namespace
