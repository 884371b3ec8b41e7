#pragma once
// The fixed-point arithmetic of the AVX2 paths (the transforms, the shading): four products at a
// time, each exactly the one Fixed_mul gives, so that these paths compute what the scalar
// formulas do. Functions that use them carry TALON_AVX2's target and run only where Has_avx2;
// on a target that is not x86 there are none.
#include "platform/x86.h"

#if TALON_X86
#include <immintrin.h>

#include "geometry/list_walk.h"
#include "geometry/object3d.h"

#define TALON_AVX2 [[gnu::target("avx2"), gnu::always_inline]] inline

// Fixed_mul of the low halves of a's and b's 64-bit lanes, rounded as it rounds (plus 8000h,
// then bits 16 up), in the low halves.
TALON_AVX2 __m256i Fixed_products(__m256i a, __m256i b) {
  return _mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epi32(a, b), _mm256_set1_epi64x(0x8000)),
                           16);
}

// The low halves of the four 64-bit lanes, as four 32-bit values.
TALON_AVX2 __m128i Low_halves(__m256i lanes) {
  return _mm256_castsi256_si128(
      _mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
}

// The next four items of a list from `item` on, the last of them repeated where fewer are left,
// so that a group worked on in place gives each item its result once; returns the item after.
// `step` is Next_item's, kept by the caller from group to group.
template <class T>
[[gnu::always_inline]] inline T* Next_four(T* item, T* T::*next, T* group[4], intptr_t& step) {
  T* last = nullptr;
  for (int k = 0; k < 4; ++k) {
    if (item != nullptr) {
      last = item;
      item = Next_item(item, next, step);
    }
    group[k] = last;
  }
  return item;
}

// The x, y and z of four points, each in the low halves of four 64-bit lanes (the high halves
// are not used: the products read only the low ones).
struct Lanes3 {
  __m256i x, y, z;
};

// The points at p[0] to p[3], each three Fixed in a row; the Fixed after each point's z is read
// too (the caller keeps it within the point's structure) and not used.
TALON_AVX2 Lanes3 Load_four(Fixed* const p[4]) {
  const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[0]));
  const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[1]));
  const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[2]));
  const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[3]));
  const __m128i xy01 = _mm_unpacklo_epi32(r0, r1);
  const __m128i xy23 = _mm_unpacklo_epi32(r2, r3);
  const __m128i z01 = _mm_unpackhi_epi32(r0, r1);
  const __m128i z23 = _mm_unpackhi_epi32(r2, r3);
  return {_mm256_cvtepu32_epi64(_mm_unpacklo_epi64(xy01, xy23)),
          _mm256_cvtepu32_epi64(_mm_unpackhi_epi64(xy01, xy23)),
          _mm256_cvtepu32_epi64(_mm_unpacklo_epi64(z01, z23))};
}

// Writes the four points' three Fixed back to p[0] to p[3] and nothing beside them.
TALON_AVX2 void Store_four(const Lanes3& v, Fixed* const p[4]) {
  const __m128i x = Low_halves(v.x);
  const __m128i y = Low_halves(v.y);
  const __m128i z = Low_halves(v.z);
  const __m128i xy01 = _mm_unpacklo_epi32(x, y);
  const __m128i xy23 = _mm_unpackhi_epi32(x, y);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p[0]), xy01);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p[1]), _mm_unpackhi_epi64(xy01, xy01));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p[2]), xy23);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p[3]), _mm_unpackhi_epi64(xy23, xy23));
  p[0][2] = _mm_cvtsi128_si32(z);
  p[1][2] = _mm_extract_epi32(z, 1);
  p[2][2] = _mm_extract_epi32(z, 2);
  p[3][2] = _mm_extract_epi32(z, 3);
}

// A matrix's first three rows, each entry in every lane: row r, column c at [3r + c].
struct Turn_lanes {
  __m256i m[9];
};

TALON_AVX2 Turn_lanes Turn_lanes_of(const Matrix4& matrix) {
  Turn_lanes t;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t.m[3 * r + c] = _mm256_set1_epi64x(matrix.m[4 * r + c]);
  }
  return t;
}

// Column c of four row vectors times the three rows: each product rounded as Fixed_mul rounds
// it, the sum wrapping in the low halves as a 32-bit sum does.
TALON_AVX2 __m256i Turned_column(const Turn_lanes& t, const Lanes3& v, int c) {
  return _mm256_add_epi64(
      _mm256_add_epi64(Fixed_products(v.x, t.m[c]), Fixed_products(v.y, t.m[3 + c])),
      Fixed_products(v.z, t.m[6 + c]));
}

TALON_AVX2 Lanes3 Turned(const Turn_lanes& t, const Lanes3& v) {
  return {Turned_column(t, v, 0), Turned_column(t, v, 1), Turned_column(t, v, 2)};
}

#endif  // TALON_X86
