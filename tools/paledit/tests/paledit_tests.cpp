// The palette editor driven key by key on the machine, with its colour table and screen read back.
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/harness.h"
#include "platform/vga.h"
#include "tools/paledit/palette_editor.h"
#include "tools/tool_test.h"
#include "viewer/display.h"

namespace {

using namespace tool_test;
using Rgb = std::array<uint8_t, 3>;

// The default palette's file, as the editor saves it.
const std::string Default_file_name = "default_pal_set.col";

// The editor started on a machine just switched on, in a folder of its own.
class Paledit : public testing::Test {
 protected:
  void SetUp() override {
    harness::Power_on();
    editor_.Start();
  }

  void Press(std::string_view keys) {
    for (char key : keys) ASSERT_TRUE(editor_.Press(key)) << "key " << key;
  }

  // The shades of one hue in the colour table.
  static std::array<Rgb, 16> Ramp(int hue) {
    std::array<Rgb, 16> ramp;
    for (int shade = 0; shade < 16; ++shade) ramp[shade] = Vga.dac[hue * 16 + shade];
    return ramp;
  }

  // The colour of every pixel of a rectangle (x2, y2 exclusive) when it is one colour; -1 if not.
  static int Colour_of(int x1, int y1, int x2, int y2) {
    harness::Picture screen = harness::Screen();
    int colour = screen.pixels[y1 * screen.width + x1];
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x)
        if (screen.pixels[y * screen.width + x] != colour) return -1;
    return colour;
  }

  Palette_editor editor_;
};

std::string Pgm(const harness::Picture& picture) {
  std::string pgm = "P5\n" + std::to_string(picture.width) + " " +
                    std::to_string(picture.height) + "\n255\n";
  pgm.append(picture.pixels.begin(), picture.pixels.end());
  return pgm;
}

TEST_F(Paledit, StartsWithTheGridAndTheMarkerOfHueZero) {
  harness::Picture screen = harness::Screen();
  ASSERT_EQ(screen.width, 320);
  ASSERT_EQ(screen.height, 240);
  std::string golden = Fixture("grid.pgm");
  if (Pgm(screen) != golden) {
    // The test's own folder goes when it ends: the picture is kept beside the other temporaries.
    const fs::path actual = fs::temp_directory_path() / "paledit-grid.actual.pgm";
    Write_file(actual, Pgm(screen));
    ADD_FAILURE() << "the screen differs from grid.pgm; it is in " << actual;
  }
  // Swatch (column, row) shows entry row x 16 + column on 15 x 15 pixels.
  EXPECT_EQ(Colour_of(0, 0, 15, 15), 0);
  EXPECT_EQ(Colour_of(15, 0, 30, 15), 1);
  EXPECT_EQ(Colour_of(45, 30, 60, 45), 2 * 16 + 3);
  EXPECT_EQ(Colour_of(225, 225, 240, 240), 255);
  // The marker: 16 x 15 pixels in hue 0's full colour from x = 240 on; black beyond.
  EXPECT_EQ(Colour_of(240, 0, 256, 15), 15);
  EXPECT_EQ(Colour_of(240, 15, 241, 30), 16 + 15);  // the last column reaches x = 240
  EXPECT_EQ(Colour_of(241, 15, 320, 240), 0);
  EXPECT_EQ(Colour_of(256, 0, 320, 15), 0);
  EXPECT_EQ(Vga.dac[15], (Rgb{0, 0, 63}));  // the built-in palette: hue 0 is blue
}

TEST_F(Paledit, FillRectangleFillsFromX1ToX2AndFromY1ToBeforeY2) {
  struct Case {
    int16_t x1, y1, x2, y2;
    int first_x, last_x, rows;  // what is filled; rows 0 for nothing
  };
  const Case cases[] = {
      {1, 10, 2, 11, 1, 2, 1},        // within one plane byte
      {3, 10, 9, 13, 3, 9, 3},        // across three bytes
      {2, 10, 300, 12, 2, 300, 2},    // many whole bytes between the edges
      {8, 10, 8, 20, 0, 0, 0},        // no width
      {8, 10, 4, 20, 0, 0, 0},
      {8, 10, 12, 10, 0, 0, 0},       // no height
  };
  for (const Case& c : cases) {
    harness::Power_on();
    Set_unchained_mode();
    Fill_rectangle(7, c.x1, c.y1, c.x2, c.y2);
    harness::Picture screen = harness::Screen();
    int filled = 0;
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
      if (screen.pixels[i] == 0) continue;
      ++filled;
      int x = static_cast<int>(i % 320), y = static_cast<int>(i / 320);
      EXPECT_TRUE(x >= c.first_x && x <= c.last_x && y >= c.y1 && y < c.y1 + c.rows)
          << "pixel " << x << "," << y << " of " << c.x1 << "," << c.y1 << "," << c.x2 << ","
          << c.y2;
    }
    EXPECT_EQ(filled, c.rows ? (c.last_x - c.first_x + 1) * c.rows : 0)
        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST_F(Paledit, RedBeforeAnySpaceStartsFromBlack) {
  Press("R");
  std::array<Rgb, 16> ramp = Ramp(0);
  for (int shade = 0; shade < 16; ++shade)  // i / 15 rounds to 1 from shade 8 on
    EXPECT_EQ(ramp[shade], (Rgb{static_cast<uint8_t>(shade >= 8), 0, 0})) << "shade " << shade;
  EXPECT_EQ(Vga.dac[16 + 15], (Rgb{0, 63, 0}));  // the other hues keep their colours
}

TEST_F(Paledit, AComponentAtItsLimitStillRebuildsTheRamp) {
  Press("b");  // blue stays 0, and hue 0 becomes the ramp of 0, 0, 0
  EXPECT_EQ(Vga.dac[15], (Rgb{0, 0, 0}));
}

TEST_F(Paledit, RedHeldStopsAt63) {
  Press(std::string(70, 'R'));
  EXPECT_EQ(Vga.dac[15], (Rgb{63, 0, 0}));
  EXPECT_EQ(Vga.dac[1], (Rgb{4, 0, 0}));  // 63 / 15 = 4.2
  EXPECT_EQ(Vga.dac[8], (Rgb{34, 0, 0}));  // 33.6
  Press("r");
  EXPECT_EQ(Vga.dac[15], (Rgb{62, 0, 0}));
}

TEST_F(Paledit, SpaceMovesTheMarkerAndTakesUpTheHuesColour) {
  Press(" ");
  EXPECT_EQ(Colour_of(240, 0, 256, 15), 0);
  EXPECT_EQ(Colour_of(240, 15, 256, 30), 16 + 15);
  Press("R");
  EXPECT_EQ(Vga.dac[16 + 15], (Rgb{1, 63, 0}));
  Press(std::string(14, ' '));  // to hue 15
  EXPECT_EQ(Colour_of(240, 225, 256, 240), 255);
  Press(" ");  // and round to hue 0
  EXPECT_EQ(Colour_of(240, 225, 256, 240), 0);
  EXPECT_EQ(Colour_of(240, 0, 256, 15), 15);
  Press("G");
  EXPECT_EQ(Vga.dac[15], (Rgb{0, 1, 63}));
}

TEST_F(Paledit, SavesTheDefaultPalette) {
  Press("s");
  std::string saved = Read_file("pal_set.col");
  EXPECT_EQ(saved.substr(0, saved.find('\n') + 1),
            " 0.0000000000E+00  0.0000000000E+00  1.0000000000E+00\r\n");
  EXPECT_EQ(saved, Fixture(Default_file_name));
}

TEST_F(Paledit, LoadingWhatWasSavedGivesTheSameColourTable) {
  Press("RRRRRgg BBBBBBB  rrrrrrrrrrGGG");  // edit hues 0, 1 and 3
  auto edited = Vga.dac;
  Press("s");
  Press("RRR ");
  Press("l");
  EXPECT_EQ(Vga.dac, edited);
}

TEST_F(Paledit, LoadLeavesTheCurrentComponentsAsTheyWere) {
  Press("RRR");
  std::string file = Fixture(Default_file_name);
  file.replace(0, file.find('\r'), "0.5 5.0e-1 5E-1 and a note");
  Write_file("pal_set.col", file);
  Press("l");
  EXPECT_EQ(Vga.dac[15], (Rgb{32, 32, 32}));  // 31.5 rounds away from zero
  EXPECT_EQ(Vga.dac[8], (Rgb{17, 17, 17}));   // 16.8
  Press("r");  // red 3 - 1, green and blue still 0
  EXPECT_EQ(Vga.dac[15], (Rgb{2, 0, 0}));
}

TEST_F(Paledit, ALineOutsideZeroToOneLeavesItsHue) {
  Press("R");
  auto before = Ramp(0);
  std::string file = Fixture(Default_file_name);
  file.replace(0, file.find('\r'), "1.5 0 0");
  std::size_t second = file.find('\n') + 1;
  file.replace(second, file.find('\r', second) - second, "1 1 1");
  Write_file("pal_set.col", file);
  Press("l");
  EXPECT_EQ(Ramp(0), before);
  EXPECT_EQ(Vga.dac[16 + 15], (Rgb{63, 63, 63}));
}

struct Bad_file {
  const char* what;
  int code;
};

class Paledit_bad_file : public Paledit, public testing::WithParamInterface<Bad_file> {};

TEST_P(Paledit_bad_file, StopsTheProgramWithARunTimeError) {
  std::vector<std::string> lines;
  std::istringstream in(Fixture(Default_file_name));
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  std::string what = GetParam().what;
  if (what == "short") lines.pop_back();
  if (what == "malformed") lines[4] = "0.5 O.5 0.5\r\n";
  if (what == "two numbers") lines[4] = "0.5 0.5\r\n";
  std::string file;
  for (const std::string& line : lines) file += line;
  if (what != "missing") Write_file("pal_set.col", file);
  EXPECT_EXIT(editor_.Press('l'), testing::ExitedWithCode(GetParam().code), "");
}

void PrintTo(const Bad_file& c, std::ostream* out) { *out << c.what; }

INSTANTIATE_TEST_SUITE_P(Files, Paledit_bad_file, testing::Values(
    Bad_file{"missing", 2}, Bad_file{"short", 100}, Bad_file{"malformed", 106},
    Bad_file{"two numbers", 100}));

}  // namespace
