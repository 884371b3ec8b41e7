#include "viewer/pcx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/harness.h"
#include "platform/vga.h"
#include "viewer/display.h"
#include "viewer/palette.h"

namespace {

std::string Read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

uint8_t Byte(const std::string& file, size_t at) { return static_cast<uint8_t>(file.at(at)); }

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
    std::filesystem::remove("capture.pcx");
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

  const std::string row = std::string("\xFF\x00\xFF\x00\xFF\x00\xFF\x00\xFF\x00\xC5\x00", 12);
  for (int y = 0; y < 240; ++y) ASSERT_EQ(file.substr(128 + y * 12, 12), row) << "row " << y;

  const size_t palette = file.size() - 768;
  EXPECT_EQ(Byte(file, palette - 1), 0x0C);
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
  const std::string row0 =
      std::string("\x05\xC1\xC5\x07\xFF\x00\xFF\x00\xFF\x00\xFF\x00\xFF\x00\xC2\x00", 16);
  EXPECT_EQ(file.substr(128, row0.size()), row0);
  EXPECT_EQ(file.size(), 128u + row0.size() + 239 * 12 + 769);
}

TEST_F(Pcx, UsesAtMostTwelveCharactersOfTheName) {
  std::filesystem::remove("abcdefgh.pcx");
  Write_pcx("abcdefgh.pcxEXTRA");
  EXPECT_TRUE(std::filesystem::exists("abcdefgh.pcx"));
  EXPECT_FALSE(std::filesystem::exists("abcdefgh.pcxEXTRA"));
  std::filesystem::remove("abcdefgh.pcx");
}

TEST_F(Pcx, UnwritableFileStopsWithTheRunTimeError) {
  EXPECT_EXIT(Write_pcx("nodir/x.pcx"), ::testing::ExitedWithCode(5), "");
}

}  // namespace
