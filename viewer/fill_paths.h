#pragma once
// The fill's ways of drawing faces, as Fill_faces chooses between them: the fill's own files
// share them, nothing else includes this.
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/fixed_avx2.h"
#include "geometry/object3d.h"
#include "platform/ports.h"
#include "platform/wasm_simd.h"
#include "viewer/display.h"
#include "viewer/fill.h"

#if TALON_WASM_SIMD
#include <wasm_simd128.h>
#endif

namespace fill_paths {

// Each path draws a face painted over what the page holds, or, with Covered, as one of a list
// filled nearest first (fill_coverage.h: only where the card's pixel bytes are written
// directly and the drawing page's rows are in order).

#if TALON_X86
// The common face's path, its bands' edges stepped in lanes (only where Fill_with_avx2, the
// map mask's index selected, the card's pixel bytes written directly and the drawing page's rows
// in order): false where the face is not such a face, or must be drawn by Fill_general_face.
template <bool Covered>
bool Fill_plain_face_avx2(const Face& face);
#endif

// Fill_face's path for every other face, with the map mask's index selected.
template <bool Covered>
void Fill_general_face(const Face& face);

// The masks of a word's first n bytes, n from 0 to 8.
constexpr uint64_t First_bytes[9] = {0,
                                     0xFF,
                                     0xFFFF,
                                     0xFFFFFF,
                                     0xFFFFFFFF,
                                     0xFFFFFFFFFF,
                                     0xFFFFFFFFFFFF,
                                     0xFFFFFFFFFFFFFF,
                                     ~uint64_t{0}};

#if TALON_WASM_SIMD
// Fill_pixels with WebAssembly SIMD's 16-byte words: up to 16 pixels are one word with its first
// n bytes replaced by the colour's, chosen by a mask of them, and longer runs are whole words,
// the last one ending at the run's end. A page row is followed by others, so the 16 bytes never
// reach beyond the card's memory.
[[gnu::always_inline]] inline void Fill_pixels_simd128(uint8_t* at, int32_t n, v128_t pattern) {
  // The mask of a 16-byte word's first n bytes starts at First_16_bytes + 16 - n.
  alignas(32) static constexpr uint8_t First_16_bytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF};
  if (n <= 16) {
    const v128_t mask = wasm_v128_load(First_16_bytes + 16 - n);
    wasm_v128_store(at, wasm_v128_bitselect(pattern, wasm_v128_load(at), mask));
    return;
  }
  for (int32_t i = 0; i < n - 16; i += 16) wasm_v128_store(at + i, pattern);
  wasm_v128_store(at + n - 16, pattern);
}
#endif

// n >= 1 pixels from `at` on in the colour repeated in `pattern`. Up to eight are one word of
// eight pixels with its first n replaced: a page row is followed by others, so the word never
// reaches beyond the card's memory.
[[gnu::always_inline]] inline void Fill_pixels(uint8_t* at, int32_t n, uint64_t pattern) {
#if TALON_WASM_SIMD
  return Fill_pixels_simd128(at, n, wasm_i64x2_splat(static_cast<int64_t>(pattern)));
#endif
  if (n <= 8) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    word ^= (word ^ pattern) & First_bytes[n];
    std::memcpy(at, &word, sizeof word);
    return;
  }
  for (int32_t i = 0; i < n - 8; i += 8) std::memcpy(at + i, &pattern, sizeof pattern);
  std::memcpy(at + n - 8, &pattern, sizeof pattern);
}

// The address of the drawing page's row y.
inline uint16_t Row_offset(int y) {
  return static_cast<uint16_t>(Drawing_page_offset + y * Bytes_per_row);
}

// The map mask as the plane-masked stores of the span xl..xr leave it: its last byte's edge
// mask, or both ends' masks where the span lies within one byte.
inline uint8_t Map_mask_after(int32_t xl, int32_t xr) {
  const uint8_t right = Right_edge_mask[xr & 3];
  return xl >> 2 == xr >> 2 ? Left_edge_mask[xl & 3] & right : right;
}

// While a list is filled nearest first, the map mask is left at the end as painting it farthest
// first leaves it: as the last span of the first face filled with a span sets it.
struct Mask_to_leave {
  bool nearest_first = false;  // a list is being filled nearest first
  bool known = false;          // the mask to leave, once a face has set it
  uint8_t mask = 0;
};
extern Mask_to_leave Last_mask;

// Sets the map mask as the span xl..xr leaves it, after the last span of a face.
inline void Leave_map_mask(int32_t xl, int32_t xr) {
  if (Last_mask.nearest_first) {
    if (!Last_mask.known) Last_mask = {true, true, Map_mask_after(xl, xr)};
    return;
  }
  Port_out(Sequencer_data_port, Map_mask_after(xl, xr));
}

#if TALON_X86
// Pixels xl to xr of the row whose pixel bytes start at `row`, written straight into them in the
// colour repeated in `pattern`, as the common face's path writes them; a span without a pixel
// is only noted in empty_span. Spans of up to 16 pixels go without a jump: the span's bytes of a
// 16-byte load are replaced by the colour's, chosen by a mask of its first n bytes. A page row
// is followed by others, so the 16 bytes never reach beyond the card's memory.
TALON_AVX2 void Plain_span_avx2(uint8_t* row, int32_t xl, int32_t xr, __m128i pattern,
                                bool& empty_span) {
  // The mask of a 16-byte word's first n bytes starts at First_16_bytes + 16 - n.
  alignas(32) static constexpr uint8_t First_16_bytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF};
  const int32_t n = xr - xl + 1;
  uint8_t* const at = row + xl;
  auto* const word = reinterpret_cast<__m128i*>(at);
  if (static_cast<uint32_t>(n - 1) < 16) {
    const __m128i mask =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(First_16_bytes + 16 - n));
    _mm_storeu_si128(word, _mm_blendv_epi8(_mm_loadu_si128(word), pattern, mask));
  } else if (n > 16) {
    for (int32_t i = 0; i < n - 16; i += 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), pattern);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + n - 16), pattern);
  } else {
    empty_span = true;
  }
}
#endif  // TALON_X86

}  // namespace fill_paths

#if TALON_X86
// Fill_faces where Fill_with_avx2, on a card whose pixel bytes are written directly and a
// drawing page whose rows are in order, with the map mask's index selected
// (viewer/fill_lanes.cpp): a plain list of faces, or Draw_frame's; with Covered, nearest first,
// passing over hidden faces (fill_coverage::Nearest_first).
template <bool Covered>
void Fill_faces_in_lanes(const std::vector<const Face*>& faces);
template <bool Covered>
void Fill_faces_in_lanes(std::vector<Listed_face>& list);
#endif
