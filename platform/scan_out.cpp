#include "platform/scan_out.h"

#include <algorithm>
#include <cstring>

#include "platform/vga.h"
#include "platform/x86.h"

#if TALON_X86
#include <immintrin.h>
#endif

namespace {

// How one frame's rows are fetched from video memory.
struct Fetch {
  Display_format format;
  int clocks = 0;       // memory words fetched per row, four pixels each
  int pitch = 0;        // address counter advance from one row to the next
  int shift = 0;        // counter to memory address: byte 0, word 1, doubleword 2
  uint16_t start = 0;   // counter of the first row
};

Fetch Current_fetch() {
  Fetch f;
  const auto& crtc = Vga.crtc;
  f.format.graphics = (Vga.graphics[0x06] & 0x01) != 0;
  // The monitor tells the line count from the sync polarities (both negative: 480 lines).
  f.format.refresh = (Vga.misc_output & 0xC0) == 0xC0 ? 60 : 70;
  int scan_lines = (crtc[0x12] | (crtc[0x07] & 0x02) << 7 | (crtc[0x07] & 0x40) << 3) + 1;
  int per_row = (crtc[0x09] & 0x1F) + 1;
  if (crtc[0x09] & 0x80) per_row *= 2;
  f.clocks = crtc[0x01] + 1;
  if (f.format.graphics) {
    // 256 colours: one memory word of four planes per character clock, a pixel per plane.
    f.format.width = f.clocks * 4;
    f.format.height = scan_lines / per_row;
  } else {
    // Text: characters of 8 or 9 dots, every scan line a row of the picture.
    f.format.width = f.clocks * ((Vga.sequencer[0x01] & 0x01) ? 8 : 9);
    f.format.height = scan_lines;
  }
  f.pitch = crtc[0x13] * 2;
  f.shift = (crtc[0x14] & 0x40) ? 2 : (crtc[0x17] & 0x40) ? 0 : 1;
  f.start = Vga.shown_start;
  return f;
}

// The colour-table entries as 32-bit colours, and the table they were made from.
struct Colours {
  std::array<std::array<uint8_t, 3>, 256> made_from{};
  uint32_t rgb[256] = {};
  // The blue, green and red bytes of `rgb`, each a table of its own for byte permutes.
  alignas(64) uint8_t planes[3][256] = {};
  uint64_t version = 0;  // counts the tables made; 0 before the first
} colours;

void Update_colours() {
  if (colours.version != 0 && colours.made_from == Vga.dac) return;
  for (int i = 0; i < 256; ++i) {
    const auto& c = Vga.dac[i];
    colours.rgb[i] = 0xFF000000u | uint32_t{Dac_to_8_bits(c[0])} << 16 |
                     uint32_t{Dac_to_8_bits(c[1])} << 8 | Dac_to_8_bits(c[2]);
    for (int plane = 0; plane < 3; ++plane)
      colours.planes[plane][i] = static_cast<uint8_t>(colours.rgb[i] >> (8 * plane));
  }
  colours.made_from = Vga.dac;
  ++colours.version;
}

// Four pixels of one memory word.
inline void Word_rgb(uint32_t word, uint32_t* out) {
  const uint32_t* rgb = colours.rgb;
  uint64_t low = rgb[word & 0xFFu] | uint64_t{rgb[word >> 8 & 0xFFu]} << 32;
  uint64_t high = rgb[word >> 16 & 0xFFu] | uint64_t{rgb[word >> 24]} << 32;
  std::memcpy(out, &low, 8);
  std::memcpy(out + 2, &high, 8);
}

// One row of `count` words. The rows of a picture are mostly like the row above them, so where a
// run of four words equals the four above it, their colours are copied from the row above
// (`above`, `above_out`, when there is one) instead of being looked up again.
void Row_rgb(const uint32_t* words, int count, uint32_t* out, const uint32_t* above,
             const uint32_t* above_out) {
  int i = 0;
  if (above != nullptr) {
    for (; i + 4 <= count; i += 4) {
      uint64_t now[2], before[2];
      std::memcpy(now, words + i, 16);
      std::memcpy(before, above + i, 16);
      if (((now[0] ^ before[0]) | (now[1] ^ before[1])) == 0) {
        std::memcpy(out + 4 * i, above_out + 4 * i, 64);
        continue;
      }
      for (int k = i; k < i + 4; ++k) Word_rgb(words[k], out + 4 * k);
    }
  }
  for (; i < count; ++i) Word_rgb(words[i], out + 4 * i);
}

#if TALON_X86
// Row_rgb for a row with one above it, comparing eight words at a time in AVX2's registers:
// most of a picture is runs of rows that are alike, which this goes through in half the steps.
[[gnu::target("avx2")]] void Row_rgb_avx2(const uint32_t* words, int count, uint32_t* out,
                                          const uint32_t* above, const uint32_t* above_out) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i now = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i));
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + i));
    // A bit for each word that equals the one above it.
    const int same = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(now, before)));
    for (int half = 0; half < 2; ++half) {
      const int first = i + 4 * half;
      if ((same >> (4 * half) & 0xF) == 0xF) {
        std::memcpy(out + 4 * first, above_out + 4 * first, 64);
        continue;
      }
      for (int k = first; k < first + 4; ++k) Word_rgb(words[k], out + 4 * k);
    }
  }
  for (; i < count; ++i) Word_rgb(words[i], out + 4 * i);
}
#endif  // TALON_X86

// The pixels of `count` memory words brought up to date, eight words at a time: where a word
// differs from the one in `kept` (or everywhere, with `all`), the eight are looked up into `out`
// and kept. Looking up all eight costs less than a branch for each word, which the edges of
// moving shapes would mispredict. Tells whether a pixel changed.
bool Update_words(const uint32_t* words, uint32_t* kept, uint32_t* out, int count, bool all) {
  uint32_t changed = 0;
  for (int i = 0; i < count; i += 8) {
    const int n = std::min(8, count - i);
    if (!all && std::memcmp(words + i, kept + i, 4 * n) == 0) continue;
    std::memcpy(kept + i, words + i, 4 * n);
    for (int k = i; k < i + n; ++k) {
      uint32_t now[4];
      Word_rgb(words[k], now);
      for (int p = 0; p < 4; ++p) changed |= now[p] ^ out[4 * k + p];
      std::memcpy(out + 4 * k, now, 16);
    }
  }
  return changed != 0;
}

#if TALON_X86
// Update_words with the eight words compared, and their colours compared and stored, in AVX2's
// registers.
[[gnu::target("avx2")]] bool Update_words_avx2(const uint32_t* words, uint32_t* kept,
                                               uint32_t* out, int count, bool all) {
  __m256i changed = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i now = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i));
    auto* before = reinterpret_cast<__m256i*>(kept + i);
    const __m256i equal = _mm256_cmpeq_epi32(now, _mm256_loadu_si256(before));
    if (!all && _mm256_movemask_epi8(equal) == -1) continue;
    _mm256_storeu_si256(before, now);
    for (int pair = 0; pair < 8; pair += 2) {
      uint32_t px[8];
      Word_rgb(words[i + pair], px);
      Word_rgb(words[i + pair + 1], px + 4);
      const __m256i colour = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px));
      auto* to = reinterpret_cast<__m256i*>(out + 4 * (i + pair));
      changed = _mm256_or_si256(changed, _mm256_xor_si256(colour, _mm256_loadu_si256(to)));
      _mm256_storeu_si256(to, colour);
    }
  }
  const bool rest = Update_words(words + i, kept + i, out + 4 * i, count - i, all);
  return rest || !_mm256_testz_si256(changed, changed);
}

#define AVX512_VBMI [[gnu::target("avx512f,avx512bw,avx512vbmi")]]

// The bytes of one colour plane for 64 indices: the permutes look up 128 entries each, the top
// bit of an index tells which half it is in.
AVX512_VBMI inline __m512i Plane_bytes(const uint8_t* plane, __m512i indices) {
  const auto* table = reinterpret_cast<const __m512i*>(plane);
  const __m512i low = _mm512_permutex2var_epi8(_mm512_load_si512(table), indices,
                                               _mm512_load_si512(table + 1));
  const __m512i high = _mm512_permutex2var_epi8(_mm512_load_si512(table + 2), indices,
                                                _mm512_load_si512(table + 3));
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(indices), low, high);
}

// Update_words_avx2 sixteen words at a time, their 64 pixels looked up at once through the
// colour planes. The byte unpacks that join a pixel's blue, green, red and 0xFF interleave within
// 128-bit lanes, so the words are first put in the order that makes the colours come out in
// picture order.
AVX512_VBMI bool Update_words_avx512_vbmi(const uint32_t* words, uint32_t* kept, uint32_t* out,
                                          int count, bool all) {
  // The q-th 16 colours are words 4q to 4q+3, one a lane, and the unpacks take their lane's q-th
  // word: word 4q+k is put at 4k+q.
  const __m512i order =
      _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  const __m512i opaque = _mm512_set1_epi8(static_cast<char>(0xFF));
  __m512i changed = _mm512_setzero_si512();
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m512i now = _mm512_loadu_si512(words + i);
    if (!all && _mm512_cmpneq_epi32_mask(now, _mm512_loadu_si512(kept + i)) == 0) continue;
    _mm512_storeu_si512(kept + i, now);
    // Through the all-ones mask: GCC 12's unmasked form warns of its own undefined operand.
    const __m512i indices = _mm512_maskz_permutexvar_epi32(0xFFFF, order, now);
    const __m512i blue = Plane_bytes(colours.planes[0], indices);
    const __m512i green = Plane_bytes(colours.planes[1], indices);
    const __m512i red = Plane_bytes(colours.planes[2], indices);
    const __m512i blue_green[2] = {_mm512_unpacklo_epi8(blue, green),
                                   _mm512_unpackhi_epi8(blue, green)};
    const __m512i red_opaque[2] = {_mm512_unpacklo_epi8(red, opaque),
                                   _mm512_unpackhi_epi8(red, opaque)};
    for (int half = 0; half < 2; ++half) {
      const __m512i colour[2] = {_mm512_unpacklo_epi16(blue_green[half], red_opaque[half]),
                                 _mm512_unpackhi_epi16(blue_green[half], red_opaque[half])};
      for (int q = 0; q < 2; ++q) {
        uint32_t* to = out + 4 * i + 16 * (2 * half + q);
        changed = _mm512_or_si512(changed, _mm512_xor_si512(colour[q], _mm512_loadu_si512(to)));
        _mm512_storeu_si512(to, colour[q]);
      }
    }
  }
  const bool rest = Update_words_avx2(words + i, kept + i, out + 4 * i, count - i, all);
  return rest || _mm512_test_epi32_mask(changed, changed) != 0;
}

const bool Has_avx512_vbmi = __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vbmi");
#else
constexpr bool Has_avx512_vbmi = false;
#endif  // TALON_X86

// Calls row(r, words, count) for each row with the run of memory words it shows, split where the
// 64 KB address space wraps or where the addressing mode spreads a row's words apart.
template <typename Row>
void For_each_row(const Fetch& f, Row row) {
  for (int r = 0; r < f.format.height; ++r) {
    uint32_t counter = static_cast<uint32_t>(f.start + r * f.pitch);
    if (f.shift == 0) {
      uint32_t first = counter & 0xFFFFu;
      int before_wrap = static_cast<int>(std::min<uint32_t>(f.clocks, 0x10000u - first));
      row(r, 0, &Vga.memory[first], before_wrap);
      if (before_wrap < f.clocks) row(r, before_wrap, &Vga.memory[0], f.clocks - before_wrap);
    } else {
      for (int c = 0; c < f.clocks; ++c)
        row(r, c, &Vga.memory[((counter + c) << f.shift) & 0xFFFFu], 1);
    }
  }
}

}  // namespace

Display_format Current_display() { return Current_fetch().format; }

void Colour_table_rgb(uint32_t* table) {
  Update_colours();
  std::copy(std::begin(colours.rgb), std::end(colours.rgb), table);
}

void Scan_out(uint8_t* pixels) {
  Fetch f = Current_fetch();
  if (!f.format.graphics) {
    std::memset(pixels, 0, static_cast<std::size_t>(f.format.width) * f.format.height);
    return;
  }
  For_each_row(f, [&](int r, int c, const uint32_t* words, int count) {
    uint8_t* out = pixels + static_cast<std::size_t>(r) * f.format.width + c * 4;
    for (int i = 0; i < count; ++i) {
      uint32_t w = words[i];
      out[4 * i] = static_cast<uint8_t>(w);
      out[4 * i + 1] = static_cast<uint8_t>(w >> 8);
      out[4 * i + 2] = static_cast<uint8_t>(w >> 16);
      out[4 * i + 3] = static_cast<uint8_t>(w >> 24);
    }
  });
}

void Scan_out_rgb(uint32_t* pixels) {
  Update_colours();
  Fetch f = Current_fetch();
  if (!f.format.graphics) {
    std::fill_n(pixels, static_cast<std::size_t>(f.format.width) * f.format.height,
                colours.rgb[0]);
    return;
  }
  uint32_t words = static_cast<uint32_t>(f.clocks) * static_cast<uint32_t>(f.format.height);
  if (f.shift == 0 && f.pitch == f.clocks && f.start + words <= 0x10000u) {
    // The page is one run of memory words, rows one after the other.
    const uint32_t* page = &Vga.memory[f.start];
    Row_rgb(page, f.clocks, pixels, nullptr, nullptr);
#if TALON_X86
    const auto row_rgb = Has_avx2 ? Row_rgb_avx2 : Row_rgb;
#else
    const auto row_rgb = Row_rgb;
#endif
    for (int r = 1; r < f.format.height; ++r) {
      std::size_t at = static_cast<std::size_t>(r) * f.clocks;
      row_rgb(page + at, f.clocks, pixels + at * 4, page + at - f.clocks,
              pixels + (at - f.clocks) * 4);
    }
    return;
  }
  For_each_row(f, [&](int r, int c, const uint32_t* words, int count) {
    Row_rgb(words, count, pixels + static_cast<std::size_t>(r) * f.format.width + c * 4, nullptr,
            nullptr);
  });
}

bool Rgb_picture::Has(Path path) {
  switch (path) {
    case Path::plain: return true;
    case Path::avx2: return Has_avx2;
    case Path::avx512_vbmi: return Has_avx2 && Has_avx512_vbmi;
  }
  return false;
}

Rgb_picture::Path Rgb_picture::Fastest() {
  return Has(Path::avx512_vbmi) ? Path::avx512_vbmi : Has(Path::avx2) ? Path::avx2 : Path::plain;
}

bool Rgb_picture::Update() {
  Update_colours();
  const Fetch f = Current_fetch();
  const Display_format& format = f.format;
  bool all = colours.version != colours_;
  bool changed = false;
  if (format.graphics != graphics_ || format.width != width_ || format.height != height_) {
    graphics_ = format.graphics;
    width_ = format.width;
    height_ = format.height;
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    words_.resize(graphics_ ? pixels_.size() / 4 : 0);  // four pixels a word
    all = changed = true;
  }
  colours_ = colours.version;
  if (!graphics_) {
    // Blank: every pixel is colour 0, in what colour 0 is now.
    if (!changed && (pixels_.empty() || pixels_[0] == colours.rgb[0])) return false;
    std::fill(pixels_.begin(), pixels_.end(), colours.rgb[0]);
    return true;
  }
#if TALON_X86
  const auto update = path_ == Path::avx512_vbmi ? Update_words_avx512_vbmi
                      : path_ == Path::avx2      ? Update_words_avx2
                                                 : Update_words;
#else
  const auto update = Update_words;  // the only path built for this target
#endif
  const uint32_t words = static_cast<uint32_t>(words_.size());
  if (f.shift == 0 && f.pitch == f.clocks && f.start + words <= 0x10000u)
    return update(&Vga.memory[f.start], words_.data(), pixels_.data(), static_cast<int>(words),
                  all) ||
           changed;
  For_each_row(f, [&](int r, int c, const uint32_t* shown, int count) {
    const std::size_t at = static_cast<std::size_t>(r) * f.clocks + c;
    changed |= update(shown, words_.data() + at, pixels_.data() + 4 * at, count, all);
  });
  return changed;
}
