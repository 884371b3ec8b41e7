/*
 * Captures the drawing page with Write_pcx, then reads the file back and checks its header,
 * run-length coded rows and trailing palette byte by byte. The fixture draws on the second page,
 * so a capture taken from page zero would miss what the tests put there. The last test draws one
 * scene with the fill, text and cursor routines together and compares the whole file with a stored
 * picture, so a change in any of them shows up there too.
 */
#include "viewer/pcx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/harness.h"
#include "platform/vga.h"
#include "testing/files.h"
#include "viewer/cursor.h"
#include "viewer/display.h"
#include "viewer/fill.h"
#include "viewer/palette.h"
#include "viewer/tests/fill_corners.h"
#include "viewer/text.h"

namespace {

// The cast keeps bytes from 0x80 up from turning negative where char is signed, and at() throws if
// the file is too short.
uint8_t Byte(const std::string& file, size_t at) { return static_cast<uint8_t>(file.at(at)); }

// Words are stored low byte first.
uint16_t Word(const std::string& file, size_t at) {
  return static_cast<uint16_t>(Byte(file, at) | Byte(file, at + 1) << 8);
}

class Pcx : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::Power_on();
    Set_unchained_mode();
    Load_default_palette();
    Drawing_page_offset = Second_page;
  }
};

TEST_F(Pcx, ClearedPageIsHeaderTwelveBytesPerRowAndPalette) {
  Write_pcx("capture.pcx");
  const std::string file = Read_file("capture.pcx");
  ASSERT_EQ(file.size(), 128u + 240 * 12 + 769);

  const std::pair<size_t, uint16_t> words[] = {{4, 0},     {6, 0},    {8, 319},  {10, 239},
                                               {12, 320},  {14, 240}, {66, 320}, {68, 1},
                                               {70, 1024}, {72, 768}};
  EXPECT_EQ(Byte(file, 0), 0x0A);
  EXPECT_EQ(Byte(file, 1), 5);
  EXPECT_EQ(Byte(file, 2), 1);
  EXPECT_EQ(Byte(file, 3), 8);
  EXPECT_EQ(Byte(file, 65), 1);
  for (auto [at, value] : words) EXPECT_EQ(Word(file, at), value) << "offset " << at;
  for (size_t at : {16, 63, 64, 74, 127}) EXPECT_EQ(Byte(file, at), 0) << "offset " << at;

  // A run holds at most 63 pixels, so 320 zeros become five runs of 63 (FF 00) and one of 5 (C5
  // 00). The length 12 is passed because the literal contains zero bytes, which would otherwise
  // end the string at once.
  const std::string row = std::string("\xFF\x00\xFF\x00\xFF\x00\xFF\x00\xFF\x00\xC5\x00", 12);
  for (int y = 0; y < 240; ++y) ASSERT_EQ(file.substr(128 + y * 12, 12), row) << "row " << y;

  const size_t palette = file.size() - 768;
  EXPECT_EQ(Byte(file, palette - 1), 0x0C);
  // The card's 6-bit components are stored times four: 63 becomes 252, or FCh.
  EXPECT_EQ(file.substr(palette + 111 * 3, 3), "\xFC\xFC\xFC");  // hue 6, shade 15
  EXPECT_EQ(file.substr(palette + 15 * 3, 3), std::string("\x00\x00\xFC", 3));
}

TEST_F(Pcx, RowsAreRunLengthEncodedFromTheDrawingPage) {
  // Row 0: pixel 0 = 05h, pixel 1 = C5h, pixel 2 = 07h, the rest 0.
  Set_map_mask(0x01);
  Video_write_byte(Second_page, 0x05);
  Set_map_mask(0x02);
  Video_write_byte(Second_page, 0xC5);
  Set_map_mask(0x04);
  Video_write_byte(Second_page, 0x07);
  Write_pcx("capture.pcx");
  const std::string file = Read_file("capture.pcx");
  // A byte with its top two bits set would read as a run count, so the single C5h pixel is written
  // as a run of one, C1 C5, while 05h and 07h stand alone. The remaining 317 zeros are five runs
  // of 63 and one of 2.
  const std::string row0 =
      std::string("\x05\xC1\xC5\x07\xFF\x00\xFF\x00\xFF\x00\xFF\x00\xFF\x00\xC2\x00", 16);
  EXPECT_EQ(file.substr(128, row0.size()), row0);
  EXPECT_EQ(file.size(), 128u + row0.size() + 239 * 12 + 769);
}

TEST_F(Pcx, UsesAtMostTwelveCharactersOfTheName) {
  Write_pcx("abcdefgh.pcxEXTRA");
  EXPECT_TRUE(std::filesystem::exists("abcdefgh.pcx"));
  EXPECT_FALSE(std::filesystem::exists("abcdefgh.pcxEXTRA"));
}

TEST_F(Pcx, UnwritableFileStopsWithTheRunTimeError) {
  // The exit happens in a child process, so the test program itself goes on; the empty pattern
  // accepts whatever is printed.
  EXPECT_EXIT(Write_pcx("nodir/x.pcx"), ::testing::ExitedWithCode(5), "");
}

// A fixed scene of everything the display draws: faces clipped at the screen's edges, crossing
// row 0, concave, self-crossing and cut at the near limit, text with and without a background,
// the cursor, and a lone C5h pixel. Bands end only where edges start or end, so the self-crossing
// face is filled between its outer sides below the crossing.
TEST_F(Pcx, SceneMatchesItsPicture) {
  Clear_page();
  // Order matters, as later faces paint over earlier ones: the first covers the whole screen and
  // serves as the background.
  const std::pair<std::vector<Corner>, uint8_t> faces[] = {
      {{{-30, -20, 100}, {350, -10, 100}, {340, 260, 100}, {-20, 250, 100}}, Colour_index(0, 0.5)},
      {{{40, -30, 50}, {120, 90, 50}, {10, 70, 50}}, Colour_index(1, 0.8)},
      {{{150, 20, 50}, {230, 20, 50}, {230, 45, 50}, {175, 45, 50}, {175, 110, 50}, {150, 110, 50}},
       Colour_index(3, 1.0)},
      {{{60, 120, 30}, {200, 130, 20}, {230, 230, 0}, {30, 235, 0}}, Colour_index(5, 0.7)},
      {{{250, 20, 50}, {310, 80, 50}, {310, 20, 50}, {250, 80, 50}}, Colour_index(13, 1.0)},
  };
  for (const auto& [corners, colour] : faces) Fill_face(Corner_face(corners, colour).face());
  std::vector<Corner> teeth;
  for (int16_t i = 0; i < 4; ++i) {
    teeth.push_back({static_cast<int16_t>(240 + 18 * i), 120, 12});
    teeth.push_back({static_cast<int16_t>(249 + 18 * i), 215, 0});
  }
  // The closing corner at 240 + 18 x 4 = 312 gives the fourth tooth its right side.
  teeth.push_back({312, 120, 12});
  Fill_face(Corner_face(teeth, Colour_index(11, 1.0)).face());
  // Fill_spans takes arrays of left and right ends, one element a row, so for one row of one pixel
  // the same variable serves as both.
  const int32_t lone = 7;
  Fill_spans(100, 1, &lone, &lone, 0xC5);

  Fetch_font();
  Draw_text(1, 28, "Fill, text and capture", 6, 1.0, 3, 0.5);
  // The space after \xBB is needed: a hex escape takes in every hex digit that follows, so C5
  // would become part of it. The intensity -1.0 is outside the valid range and leaves this text
  // without a background.
  Draw_text(30, 1, "\xC9\xCD\xBB C5h", 2, 1.0, 0, -1.0);
  Cursor.rows = {0x0800, 0x0800, 0x0800, 0x0800, 0xF780, 0x0800, 0x0800, 0x0800, 0x0800};
  Cursor.row_count = 9;
  Cursor.hot_x = 4;
  Cursor.hot_y = 4;
  Cursor.colour = Colour_index(6, 1.0);
  // The cursor comes last so that it lies on top of the finished scene.
  Draw_cursor(100, 60);

  Write_pcx("scene.pcx");
  const std::string golden = Read_file(Source_path("pcx_scene.pcx"));
  ASSERT_FALSE(golden.empty()) << "missing fixture pcx_scene.pcx";
  // Comparing with == inside EXPECT_TRUE keeps a mismatch from printing both binary files; the
  // message says where the new picture is instead.
  EXPECT_TRUE(Read_file("scene.pcx") == golden)
      << "scene.pcx in " << std::filesystem::current_path() << " differs from pcx_scene.pcx";
}

}  // namespace
