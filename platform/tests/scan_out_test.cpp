#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scan_out.h"
#include "platform/tests/machine_fixture.h"
#include "platform/vga.h"

namespace {

// Kept pictures, compared with a whole scan-out after every change to what the card shows: the
// plain way and, where the processor has them, the AVX2 and the AVX-512 ways.
class Kept_picture : public Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    using Path = Rgb_picture::Path;
    for (Path path : {Path::plain, Path::avx2, Path::avx512_vbmi})
      if (Rgb_picture::Has(path)) pictures_.emplace_back(path);
  }

  // Updates every picture: each must equal the whole scan-out and say whether a pixel changed.
  void Expect_update(bool changed, const std::string& step) {
    Display_format format = Current_display();
    std::vector<uint32_t> whole(static_cast<std::size_t>(format.width) * format.height);
    Scan_out_rgb(whole.data());
    for (std::size_t p = 0; p < pictures_.size(); ++p) {
      EXPECT_EQ(pictures_[p].Update(), changed) << step << ", picture " << p;
      EXPECT_TRUE(std::equal(whole.begin(), whole.end(), pictures_[p].pixels()))
          << step << ", picture " << p;
    }
  }

  // Memory words from `first` on, each byte a pseudo-random colour index from `seed`.
  static void Noise(uint32_t first, uint32_t count, uint32_t seed) {
    for (uint32_t a = first; a < first + count; ++a) {
      seed = seed * 1103515245u + 12345u;
      Vga.memory[a & 0xFFFFu] = seed;
    }
  }

 private:
  std::vector<Rgb_picture> pictures_;
};

void Set_colour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  Port_out(0x3C8, index);
  for (uint8_t v : {red, green, blue}) Port_out(0x3C9, v);
}

// A colour table of 256 different colours.
void Distinct_colours() {
  for (int i = 0; i < 256; ++i)
    Set_colour(static_cast<uint8_t>(i), static_cast<uint8_t>(i & 63), static_cast<uint8_t>(i >> 6),
               0);
}

TEST_F(Kept_picture, FollowsEveryChangeOfTheShownPicture) {
  Expect_update(true, "text mode at power-on");
  Expect_update(false, "text mode again");
  Set_colour(0, 10, 20, 30);
  Expect_update(true, "text mode, colour 0 changed");

  Unchained_mode();
  Distinct_colours();
  Noise(0, 19200, 1);
  Expect_update(true, "first graphics picture");
  Expect_update(false, "nothing changed");

  Vga.memory[0] ^= 0x0100;  // pixel 1
  Vga.memory[19199] ^= 0x01000000;  // the last pixel
  Vga.memory[8000] = 0x05050505;
  Expect_update(true, "pixels changed");

  // Index 6 in the colour of 5: new words, the same colours.
  Set_colour(5, 1, 2, 3);
  Set_colour(6, 1, 2, 3);
  Expect_update(true, "colours 5 and 6 changed");
  Vga.memory[8000] = 0x06060606;
  Expect_update(false, "index 5 redrawn as 6");
  Set_colour(6, 4, 5, 6);
  Expect_update(true, "colour 6 changed");
  Set_colour(0xFE, 0, 63, 0);
  Vga.memory[8000] = 0xFEFEFEFE;
  Expect_update(true, "index 6 redrawn as FEh");
  for (uint32_t& word : Vga.memory) {
    for (int lane = 0; lane < 32; lane += 8)  // FEh and FFh out of every page, as index 1
      if ((word >> lane & 0xFE) == 0xFE) word = (word & ~(0xFFu << lane)) | 1u << lane;
  }
  Expect_update(true, "FEh and FFh gone");
  Set_colour(0xFF, 63, 0, 0);
  Expect_update(false, "an unused colour changed");

  // The second page: another picture, then one like the first, where the update finds no change.
  Noise(19200, 19200, 2);
  Flip(19200);
  Expect_update(true, "flipped to a different page");
  Flip(0);
  Expect_update(true, "flipped back");
  std::copy_n(Vga.memory.begin(), 19200, Vga.memory.begin() + 19200);
  Flip(19200);
  Expect_update(false, "flipped to a page like the shown one");
  Vga.memory[4321] ^= 0x00FF0000;
  Flip(0);
  Expect_update(true, "flipped to a page differing in one word");

  // A page that wraps at the end of the 64 KB: rows split in two.
  Noise(0, 65536, 3);
  Flip(0xFFFF - 100 * 80 - 3);
  Expect_update(true, "a page across the wrap");
  Vga.memory[0x0005] ^= 0xFF;
  Vga.memory[0xFFFE] ^= 0xFF00;
  Expect_update(true, "changed on both sides of the wrap");
  Expect_update(false, "nothing changed across the wrap");

  Call(0x10, 0x0003);
  Expect_update(true, "back to text mode");
  Call(0x10, 0x0013);
  Expect_update(true, "mode 13h");
  Distinct_colours();
  Noise(0, 65536, 4);
  Expect_update(true, "mode 13h picture");
  Vga.memory[100] ^= 0x3F00;
  Expect_update(true, "mode 13h pixel changed");
  Expect_update(false, "mode 13h, nothing changed");
  Unchained_mode();
  Expect_update(true, "unchained again");
  Noise(0, 19200, 5);
  Expect_update(true, "unchained picture");
}

}  // namespace
