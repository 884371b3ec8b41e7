#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine.h"
#include "platform/scan_out.h"
#include "platform/tests/machine_fixture.h"
#include "platform/vga.h"

namespace {

using Card = Machine;

void Map_mask(uint8_t mask) { Port_out_word(0x3C4, static_cast<uint16_t>(mask << 8 | 0x02)); }

uint8_t Read_plane(uint8_t plane, uint16_t offset) {
  Port_out_word(0x3CE, static_cast<uint16_t>(plane << 8 | 0x04));
  return Video_read_byte(offset);
}

// The flip as the display does it, counting the status reads each of its two waits takes; a
// wait that does not end within 100 reads counts as never ending.
int Counted_flip(uint16_t offset) {
  int reads = 0;
  while (++reads < 100 && (Port_in(0x3DA) & 0x01)) {}
  Set_start(offset);
  while (++reads < 200 && !(Port_in(0x3DA) & 0x08)) {}
  return reads;
}

TEST_F(Card, MapMaskWritesReachOnlyTheEnabledPlanes) {
  Unchained_mode();
  for (int width : {1, 2, 4}) {
    for (uint8_t mask = 0; mask < 16; ++mask) {
      Map_mask(0x0F);
      for (uint16_t a = 100; a < 104; ++a) Video_write_byte(a, 0x11);
      Map_mask(mask);
      if (width == 1) Video_write_byte(100, 0xAB);
      if (width == 2) Video_write_word(100, 0xCDAB);
      if (width == 4) Video_write_dword(100, 0x3412CDABu);
      const uint8_t bytes[4] = {0xAB, 0xCD, 0x12, 0x34};
      for (uint8_t plane = 0; plane < 4; ++plane) {
        for (int i = 0; i < 4; ++i) {
          bool written = i < width && (mask & (1 << plane));
          EXPECT_EQ(Read_plane(plane, static_cast<uint16_t>(100 + i)), written ? bytes[i] : 0x11)
              << "width " << width << " mask " << int{mask} << " plane " << int{plane}
              << " byte " << i;
        }
      }
    }
  }
}

// The string stores write exactly their count of words or doublewords through the map mask,
// also across the end of the 64 KB window, where the address wraps to 0.
TEST_F(Card, StringStoresWriteTheirCountThroughTheMapMask) {
  Unchained_mode();
  struct Case {
    uint16_t offset;
    int unit;  // 2: REP STOSW, 4: REP STOSD
    uint16_t count;
    uint8_t mask;
  };
  const Case cases[] = {{100, 2, 3, 0x0F}, {100, 2, 3, 0x05}, {101, 4, 2, 0x0F},
                        {100, 4, 2, 0x0A}, {0xFFFC, 2, 3, 0x0F}, {0xFFFE, 4, 1, 0x03}};
  for (const Case& c : cases) {
    Map_mask(0x0F);
    for (int i = -4; i < 16; ++i) Video_write_byte(static_cast<uint16_t>(c.offset + i), 0x11);
    Map_mask(c.mask);
    if (c.unit == 2) Video_store_words(c.offset, 0xCDAB, c.count);
    if (c.unit == 4) Video_store_dwords(c.offset, 0x3412CDABu, c.count);
    const uint8_t pattern[4] = {0xAB, 0xCD, 0x12, 0x34};
    for (uint8_t plane = 0; plane < 4; ++plane) {
      for (int i = -4; i < 16; ++i) {
        bool written = i >= 0 && i < c.unit * c.count && (c.mask & (1 << plane));
        EXPECT_EQ(Read_plane(plane, static_cast<uint16_t>(c.offset + i)),
                  written ? pattern[i % c.unit] : 0x11)
            << "offset " << c.offset << " unit " << c.unit << " mask " << int{c.mask}
            << " plane " << int{plane} << " byte " << i;
      }
    }
  }
}

TEST_F(Card, PlaneMaskTablesCoverTheirPixels) {
  // Bit k of a mask is plane k, the pixel whose x mod 4 is k: the edge masks of a span and the
  // nibble table that turns a 4-pixel pattern (bit 3 leftmost) into planes rely on that.
  Unchained_mode();
  const uint8_t left_edge[4] = {0x0F, 0x0E, 0x0C, 0x08};
  const uint8_t right_edge[4] = {0x01, 0x03, 0x07, 0x0F};
  const uint8_t nibble_planes[16] = {0x00, 0x08, 0x04, 0x0C, 0x02, 0x0A, 0x06, 0x0E,
                                     0x01, 0x09, 0x05, 0x0D, 0x03, 0x0B, 0x07, 0x0F};
  auto pixels_of = [](uint8_t mask) {
    Map_mask(0x0F);
    Video_write_byte(0, 0);
    Map_mask(mask);
    Video_write_byte(0, 7);
    harness::Picture p = harness::Screen();
    std::string row;
    for (int x = 0; x < 4; ++x) row += p.pixels[x] ? '#' : '.';
    return row;
  };
  const char* from_left[4] = {"####", ".###", "..##", "...#"};
  const char* to_right[4] = {"#...", "##..", "###.", "####"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(pixels_of(left_edge[k]), from_left[k]);
    EXPECT_EQ(pixels_of(right_edge[k]), to_right[k]);
  }
  for (int pattern = 0; pattern < 16; ++pattern) {
    std::string expected;
    for (int bit = 3; bit >= 0; --bit) expected += (pattern >> bit & 1) ? '#' : '.';
    EXPECT_EQ(pixels_of(nibble_planes[pattern]), expected) << "pattern " << pattern;
  }
}

TEST_F(Card, DisplayGeometryFollowsTheRegisters) {
  Display_format text = Current_display();
  EXPECT_FALSE(text.graphics);
  EXPECT_EQ(text.width, 720);
  EXPECT_EQ(text.height, 400);

  Call(0x10, 0x0013);
  Display_format chained = Current_display();
  EXPECT_TRUE(chained.graphics);
  EXPECT_EQ(chained.width, 320);
  EXPECT_EQ(chained.height, 200);
  Video_write_byte(321, 5);  // chain-4: CPU byte n is pixel n
  EXPECT_EQ(Video_read_byte(321), 5);
  EXPECT_EQ(harness::Screen().pixels[321], 5);

  Unchained_mode();
  Display_format unchained = Current_display();
  EXPECT_TRUE(unchained.graphics);
  EXPECT_EQ(unchained.width, 320);
  EXPECT_EQ(unchained.height, 240);
  Map_mask(0x04);  // pixel (x, y) is plane x mod 4 at y * 80 + x div 4
  Video_write_byte(239 * 80 + 79, 9);
  harness::Picture p = harness::Screen();
  EXPECT_EQ(p.pixels[239 * 320 + 318], 9);
  EXPECT_EQ(std::count(p.pixels.begin(), p.pixels.end(), 0), 320 * 240 - 1);

  Call(0x10, 0x0003);
  EXPECT_FALSE(Current_display().graphics);
}

TEST_F(Card, ModeSetClearsVideoMemory) {
  Unchained_mode();
  Video_write_dword(40000, 0xFFFFFFFFu);
  Call(0x10, 0x0013);
  EXPECT_TRUE(
      std::all_of(Vga.memory.begin(), Vga.memory.end(), [](uint32_t w) { return w == 0; }));
}

TEST_F(Card, ProtectBitKeepsTheLowRegisters) {
  Call(0x10, 0x0013);  // leaves registers 0 to 7 protected
  Port_out(0x3D4, 0x07);
  uint8_t overflow = Port_in(0x3D5);
  Port_out_word(0x3D4, 0xFF07);
  EXPECT_EQ(Port_in(0x3D5), overflow | 0x10);  // only the line-compare bit gets through
  Port_out_word(0x3D4, 0x7F11);                // unlocked
  Port_out_word(0x3D4, 0xFF07);
  EXPECT_EQ(Port_in(0x3D5), 0xFF);
}

TEST_F(Card, PageShowsOnlyAfterTheFlipsRetrace) {
  Unchained_mode();
  Map_mask(0x0F);
  for (uint16_t a = 0; a < 19200; ++a) Video_write_byte(static_cast<uint16_t>(19200 + a), 3);
  EXPECT_LE(Counted_flip(0), 6);
  EXPECT_EQ(harness::Screen().pixels[0], 0);
  uint32_t frames = harness::Frames_shown();

  // Drawn while page 0 shows; the start address written in the display period waits for the
  // retrace, however the program reads the status register meanwhile.
  Set_start(19200);
  harness::Picture before = harness::Screen();
  auto all = [](const harness::Picture& p, uint8_t colour) {
    return std::all_of(p.pixels.begin(), p.pixels.end(), [=](uint8_t v) { return v == colour; });
  };
  EXPECT_TRUE(all(before, 0));
  while (!(Port_in(0x3DA) & 0x08)) {}
  harness::Picture after = harness::Screen();
  EXPECT_TRUE(all(after, 3));
  EXPECT_EQ(harness::Frames_shown(), frames + 1);

  for (int i = 0; i < 5; ++i) EXPECT_LE(Counted_flip(i % 2 ? 0 : 19200), 6);
  EXPECT_EQ(harness::Frames_shown(), frames + 6);
}

// A paced beam holds each retrace back to its time but counts the same frames as an unpaced one:
// one per flip, also when the program falls behind between flips (where a beam that followed the
// clock would count the retraces it missed).
TEST_F(Card, PacedBeamCountsTheFramesOfAnUnpacedOne) {
  using namespace std::chrono;
  Unchained_mode();
  Beam_power_on(100);
  uint32_t frames = harness::Frames_shown();
  auto start = steady_clock::now();
  for (int i = 0; i < 4; ++i) EXPECT_LE(Counted_flip(i % 2 ? 0 : 19200), 6);
  EXPECT_GE(steady_clock::now() - start, 30ms);  // a period between retraces
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(25ms);
    EXPECT_LE(Counted_flip(i % 2 ? 0 : 19200), 6);
  }
  EXPECT_EQ(harness::Frames_shown(), frames + 7);
}

TEST_F(Card, ColourTableRoundTrips) {
  uint8_t table[3 * 3] = {1, 2, 3, 63, 62, 61, 0xFF, 0x40, 0x3F};
  Registers load;
  load.ax = 0x1012;
  load.bx = 254;
  load.cx = 3;  // the third entry would be past the table's end
  load.es_dx = table;
  Intr(0x10, load);
  Registers read = Call(0x10, 0x1015, 254);
  EXPECT_EQ(read.dx >> 8, 1);
  EXPECT_EQ(read.cx >> 8, 2);
  EXPECT_EQ(read.cx & 0xFF, 3);
  read = Call(0x10, 0x1015, 255);
  EXPECT_EQ(read.dx >> 8, 63);
  EXPECT_EQ(read.cx, 62 << 8 | 61);

  // The same table through the ports: index, then red, green, blue, moving on by itself.
  Port_out(0x3C8, 10);
  for (uint8_t v : {11, 12, 13, 14, 15, 16}) Port_out(0x3C9, v);
  Port_out(0x3C7, 10);
  for (uint8_t v : {11, 12, 13, 14, 15, 16}) EXPECT_EQ(Port_in(0x3C9), v);
  EXPECT_EQ(Call(0x10, 0x1015, 11).cx, 15 << 8 | 16);
}

// The glyph of `code` as rows of dots.
std::vector<std::string> Glyph(const uint8_t* font, int code) {
  std::vector<std::string> rows;
  for (int row = 0; row < 8; ++row) {
    std::string dots;
    for (int bit = 7; bit >= 0; --bit) dots += (font[code * 8 + row] >> bit & 1) ? '#' : '.';
    rows.push_back(dots);
  }
  return rows;
}

TEST_F(Card, FontHasAllCodesAndTheDoubleBoxCharacters) {
  Registers r = Call(0x10, 0x1130, 0x0300);
  const uint8_t* font = r.es_bp;
  ASSERT_NE(font, nullptr);

  std::vector<std::vector<std::string>> printable;
  for (int code = 33; code < 127; ++code) printable.push_back(Glyph(font, code));
  std::sort(printable.begin(), printable.end());
  EXPECT_EQ(std::unique(printable.begin(), printable.end()), printable.end())
      << "two printable characters look alike";
  EXPECT_EQ(Glyph(font, ' '), std::vector<std::string>(8, "........"));
  EXPECT_EQ(Glyph(font, 219), std::vector<std::string>(8, "########"));  // full block
  EXPECT_EQ(Glyph(font, 223), (std::vector<std::string>{"########", "########", "########",
                                "########", "........", "........", "........", "........"}));

  // Double lines on rows 2 and 4 and columns 2 and 4, reaching the cell edges where they join.
  struct Box {
    int code;
    std::vector<std::string> rows;
  };
  const Box boxes[] = {
      {205,
       {"........", "........", "########", "........",
        "########", "........", "........", "........"}},
      {186,
       {"..#.#...", "..#.#...", "..#.#...", "..#.#...",
        "..#.#...", "..#.#...", "..#.#...", "..#.#..."}},
      {201,
       {"........", "........", "..######", "..#.....",
        "..#.####", "..#.#...", "..#.#...", "..#.#..."}},
      {187,
       {"........", "........", "#####...", "....#...",
        "###.#...", "..#.#...", "..#.#...", "..#.#..."}},
      {200,
       {"..#.#...", "..#.#...", "..#.####", "..#.....",
        "..######", "........", "........", "........"}},
      {188,
       {"..#.#...", "..#.#...", "###.#...", "....#...",
        "#####...", "........", "........", "........"}},
  };
  for (const Box& box : boxes) EXPECT_EQ(Glyph(font, box.code), box.rows) << "code " << box.code;
}

}  // namespace
