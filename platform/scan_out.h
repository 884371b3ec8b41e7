#pragma once
// The picture the card sends to the monitor, worked out from its registers: text or graphics,
// the width from the horizontal display end, the height from the vertical display end and the
// scan lines per row, the rows' addresses from the offset, the addressing mode and the start
// address latched at the last retrace.
#include <cstdint>
#include <vector>

struct Display_format {
  bool graphics = false;  // in text mode the picture is blank: the terminal is the screen
  int width = 0;
  int height = 0;
  int refresh = 0;  // vertical refreshes per second: 60 for 480 scan lines, else 70
};
Display_format Current_display();

// The picture as palette indices, row by row, into `pixels` (width x height of Current_display).
void Scan_out(uint8_t* pixels);

// The 256 colour-table entries as 32-bit colours 0xFFRRGGBB: the colours of those indices.
void Colour_table_rgb(uint32_t* table);

// The picture as 32-bit colours 0xFFRRGGBB, each the colour-table entry of its pixel. Allocates
// nothing; the colour-table conversion is rebuilt only when the table changed.
void Scan_out_rgb(uint32_t* pixels);

// The shown picture as Scan_out_rgb writes it, kept from one update to the next. It keeps the
// memory words it last showed and which colour table it showed them in, so that an update looks
// up only the words that changed since, wherever the shown page now lies, and copies nothing for
// the rest; a new colour table or display format makes it look up every word again.
class Rgb_picture {
 public:
  // How an update compares and looks up the words: one at a time; eight at a time with AVX2;
  // sixteen at a time with AVX-512 and its byte permutes (VBMI). Each only where the processor
  // has it.
  enum class Path { plain, avx2, avx512_vbmi };

  Rgb_picture() = default;
  explicit Rgb_picture(Path path) : path_(path) {}

  // Brings the picture to what the card shows now; tells whether any pixel changed. Allocates
  // only when the display's size changes.
  bool Update();

  const uint32_t* pixels() const { return pixels_.data(); }

  static bool Has(Path path);
  static Path Fastest();

 private:
  [[maybe_unused]] Path path_ = Fastest();  // only the plain path is built beyond x86
  bool graphics_ = false;
  int width_ = 0, height_ = 0;
  uint64_t colours_ = 0;         // the version of the colour table the pixels are made of
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> words_;  // the memory words shown, row by row; empty in text mode
};

// A 6-bit colour-table component as 8 bits: (v << 2) | (v >> 4), so 0 stays 0 and 63 gives 255.
constexpr uint8_t Dac_to_8_bits(uint8_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); }
