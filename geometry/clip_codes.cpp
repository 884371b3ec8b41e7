#include "geometry/clip_codes.h"

#include <cstddef>
#include <cstring>

#include "geometry/fixed_avx2.h"

namespace {

// The clip codes of the vertices from v on, one at a time; false at the first vertex beyond the
// far limit, whose code and those after it are left as they were.
bool Clip_codes_one_at_a_time(Vertex* v, Clip_limits limits, uint8_t& clip_and) {
  for (; v != nullptr; v = v->next) {
    if (v->depth > limits.far_limit) return false;
    v->clip_code = Clip_code(*v, limits);
    clip_and &= v->clip_code;
  }
  return true;
}

#if TALON_X86
// Clip_codes_one_at_a_time four vertices at a time with AVX2: a vertex's screen x, y and depth,
// the first three 16-bit words of the record, are compared with the limits in the words of one
// 64-bit lane. A group with a vertex beyond the far limit is left to the one-at-a-time loop.
[[gnu::target("avx2")]] bool Clip_codes_with_avx2(Vertex* v, Clip_limits limits,
                                                  uint8_t& clip_and) {
  static_assert(offsetof(Vertex, screen_x) == 0 && offsetof(Vertex, screen_y) == 2 &&
                offsetof(Vertex, depth) == 4 && offsetof(Vertex, next) >= 8);
  // Per lane, word by word (x, y, depth, the unused fourth): a word below `low` sets the code in
  // `low_codes`, one above `high` the code in `high_codes`; a depth above the far limit shows in
  // `far`.
  const __m256i low = _mm256_set1_epi64x(static_cast<int64_t>(
      uint64_t{0} | uint64_t{0} << 16 | uint64_t{static_cast<uint16_t>(limits.near_limit)} << 32 |
      uint64_t{0x8000} << 48));
  const __m256i high = _mm256_set1_epi64x(static_cast<int64_t>(
      uint64_t{319} | uint64_t{239} << 16 |
      uint64_t{static_cast<uint16_t>(limits.far_limit)} << 32 | uint64_t{0x7FFF} << 48));
  const __m256i low_codes = _mm256_set1_epi64x(
      static_cast<int64_t>(uint64_t{Clip_left} | uint64_t{Clip_above} << 16 |
                           uint64_t{Clip_near} << 32));
  const __m256i high_codes =
      _mm256_set1_epi64x(static_cast<int64_t>(uint64_t{Clip_right} | uint64_t{Clip_below} << 16));
  const __m256i far = _mm256_set1_epi64x(static_cast<int64_t>(uint64_t{0xFFFF} << 32));
  intptr_t step = 0;
  while (v != nullptr) {
    Vertex* group[4];  // the last vertex repeated where fewer are left: its code is the same
    Vertex* const rest = Next_four(v, &Vertex::next, group, step);
    int64_t words[4];
    for (int k = 0; k < 4; ++k) std::memcpy(&words[k], group[k], sizeof words[k]);
    const __m256i lanes = _mm256_setr_epi64x(words[0], words[1], words[2], words[3]);
    const __m256i above = _mm256_cmpgt_epi16(lanes, high);
    if (!_mm256_testz_si256(above, far)) return Clip_codes_one_at_a_time(v, limits, clip_and);
    __m256i codes = _mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi16(low, lanes), low_codes),
                                    _mm256_and_si256(above, high_codes));
    codes = _mm256_or_si256(codes, _mm256_srli_epi64(codes, 16));
    codes = _mm256_or_si256(codes, _mm256_srli_epi64(codes, 32));
    alignas(32) uint64_t code[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(code), codes);
    for (int k = 0; k < 4; ++k) {
      group[k]->clip_code = static_cast<uint8_t>(code[k]);
      clip_and &= group[k]->clip_code;
    }
    v = rest;
  }
  return true;
}
#endif  // TALON_X86

}  // namespace

bool Clip_vertices(Vertex* vertices, [[maybe_unused]] bool avx2, Clip_limits limits,
                   uint8_t& clip_and) {
#if TALON_X86
  if (avx2) return Clip_codes_with_avx2(vertices, limits, clip_and);
#endif
  return Clip_codes_one_at_a_time(vertices, limits, clip_and);
}
