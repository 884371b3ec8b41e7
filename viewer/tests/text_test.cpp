/*
 * Checks Draw_text pixel by pixel against a model of the whole page. The fixture fills the second
 * page with one scene colour and keeps the same picture in expected_. A test draws text, paints
 * the cells it expects into the model with Expect_cell, then compares everything with Expect_page,
 * so stray pixels fail as surely as missing ones. Text that must not appear is simply left out of
 * the model.
 */
#include "viewer/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/harness.h"
#include "viewer/display.h"
#include "viewer/palette.h"
#include "viewer/tests/display_page.h"

namespace {

constexpr uint8_t Scene = 0x21;

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::Power_on();
    Set_unchained_mode();
    Fetch_font();
    ASSERT_NE(Font, nullptr);
    Drawing_page_offset = Second_page;
    // With all four planes enabled, one byte written sets four neighbouring pixels, so the loop
    // fills the page with a quarter as many writes as it has pixels.
    Set_map_mask(0x0F);
    for (uint16_t i = 0; i < Page_size; ++i) Video_write_byte(Second_page + i, Scene);
    expected_.assign(Screen_width * Screen_height, Scene);
  }

  // What one cell should show: the glyph's set pixels in the foreground, the others in the
  // background (negative: the scene shows through).
  void Expect_cell(int column, int row, uint8_t code, uint8_t foreground, int background) {
    for (int line = 0; line < 8; ++line) {
      for (int bit = 0; bit < 8; ++bit) {
        uint8_t& pixel = expected_[(row * 8 + line) * Screen_width + column * 8 + bit];
        // A glyph is eight bytes, one per line, with the leftmost pixel in the top bit. The code
        // is unsigned so that characters from 0x80 up index forwards into the font.
        if (Font[code * 8 + line] >> (7 - bit) & 1) {
          pixel = foreground;
        } else if (background >= 0) {
          pixel = static_cast<uint8_t>(background);
        }
      }
    }
  }

  void Expect_page() {
    const std::vector<uint8_t> page = Read_page();
    for (int y = 0; y < Screen_height; ++y) {
      for (int x = 0; x < Screen_width; ++x) {
        ASSERT_EQ(Pixel(page, x, y), expected_[y * Screen_width + x])
            << "pixel (" << x << ", " << y << ")";
      }
    }
  }

  std::vector<uint8_t> expected_;
};

TEST_F(Text, DrawsGlyphsOnTheirBackgroundInTheGrid) {
  Draw_text(3, 2, "Hi\xC9\xCD", 5, 1.0, 3, 1.0);
  const std::string text = "Hi\xC9\xCD";
  for (size_t i = 0; i < text.size(); ++i) {
    Expect_cell(3 + static_cast<int>(i), 2, static_cast<uint8_t>(text[i]), Colour_index(5, 1.0),
                Colour_index(3, 1.0));
  }
  Expect_page();
}

// The grid is 320 / 8 = 40 columns wide, so C, D and E must neither wrap to the next row nor spill
// into it.
TEST_F(Text, StopsAtTheLastColumn) {
  Draw_text(38, 4, "ABCDE", 2, 1.0, 0, 0.0);
  Expect_cell(38, 4, 'A', Colour_index(2, 1.0), 0);
  Expect_cell(39, 4, 'B', Colour_index(2, 1.0), 0);
  Expect_page();
}

TEST_F(Text, DrawsOnRowsZeroToTwentyNineOnly) {
  Draw_text(0, 29, "Z", 2, 1.0, 0, 0.0);
  Expect_cell(0, 29, 'Z', Colour_index(2, 1.0), 0);
  // Neither these rows nor column 40 enter the model, so the page must stay as it was.
  for (int16_t row : {30, -1, 1000}) Draw_text(0, row, "Z", 2, 1.0, 0, 0.0);
  Draw_text(40, 0, "Z", 2, 1.0, 0, 0.0);
  Expect_page();
}

TEST_F(Text, NegativeColumnsKeepTheTextFromThatPositionOn) {
  // From position -column, counting from 1: column -2 keeps "BCDE", column -5 only "E".
  Draw_text(-2, 1, "ABCDE", 2, 1.0, 0, 0.0);
  Draw_text(-5, 3, "ABCDE", 2, 1.0, 0, 0.0);
  // One position past the end of the five characters: nothing may be drawn on row 5.
  Draw_text(-6, 5, "ABCDE", 2, 1.0, 0, 0.0);
  const std::string kept = "BCDE";
  for (size_t i = 0; i < kept.size(); ++i) {
    Expect_cell(static_cast<int>(i), 1, static_cast<uint8_t>(kept[i]), Colour_index(2, 1.0), 0);
  }
  Expect_cell(0, 3, 'E', Colour_index(2, 1.0), 0);
  Expect_page();
}

TEST_F(Text, OutOfRangeColoursAreLeftOut) {
  Draw_text(1, 1, "AB", 2, 1.0, 3, -1.0);  // no background: the scene shows between strokes
  Draw_text(1, 3, "AB", 16, 1.0, 3, 1.0);  // no foreground: background cells only
  Draw_text(1, 5, "AB", 2, 1.5, 20, 0.5);  // neither
  for (int i = 0; i < 2; ++i) {
    Expect_cell(1 + i, 1, static_cast<uint8_t>('A' + i), Colour_index(2, 1.0), -1);
    // Strokes and gaps share the background colour here, so the cell is a solid block.
    Expect_cell(1 + i, 3, static_cast<uint8_t>('A' + i), Colour_index(3, 1.0),
                Colour_index(3, 1.0));
  }
  Expect_page();
}

}  // namespace
