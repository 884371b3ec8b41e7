#pragma once
// The fixed-point arithmetic of the web page's SIMD paths (the transforms): four points at a
// time, each product exactly the one Fixed_mul gives and each sum wrapping as a 32-bit sum does,
// so that these paths compute what the scalar formulas do. Only a build with WebAssembly SIMD
// has them.
#include "platform/wasm_simd.h"

#if TALON_WASM_SIMD
#include <wasm_simd128.h>

#include "geometry/object3d.h"

#define TALON_SIMD128 [[gnu::always_inline]] inline

// The next four items of a list from `item` on, the last of them repeated where fewer are left,
// so that a group worked on in place gives each item its result once; returns the item after.
template <class T>
TALON_SIMD128 T* Next_four_items(T* item, T* T::*next, T* group[4]) {
  T* last = nullptr;
  for (int k = 0; k < 4; ++k) {
    if (item != nullptr) {
      last = item;
      item = item->*next;
    }
    group[k] = last;
  }
  return item;
}

// The x, y and z of four points, one point in each 32-bit lane.
struct Points4 {
  v128_t x, y, z;
};

// The points at p[0] to p[3], each three Fixed in a row; the Fixed after each point's z is read
// too (the caller keeps it within the point's structure) and not used.
TALON_SIMD128 Points4 Load_points(Fixed* const p[4]) {
  const v128_t r0 = wasm_v128_load(p[0]);
  const v128_t r1 = wasm_v128_load(p[1]);
  const v128_t r2 = wasm_v128_load(p[2]);
  const v128_t r3 = wasm_v128_load(p[3]);
  const v128_t xy01 = wasm_i32x4_shuffle(r0, r1, 0, 4, 1, 5);
  const v128_t xy23 = wasm_i32x4_shuffle(r2, r3, 0, 4, 1, 5);
  const v128_t z01 = wasm_i32x4_shuffle(r0, r1, 2, 6, 3, 7);
  const v128_t z23 = wasm_i32x4_shuffle(r2, r3, 2, 6, 3, 7);
  return {wasm_i32x4_shuffle(xy01, xy23, 0, 1, 4, 5), wasm_i32x4_shuffle(xy01, xy23, 2, 3, 6, 7),
          wasm_i32x4_shuffle(z01, z23, 0, 1, 4, 5)};
}

// Writes the four points' three Fixed back to p[0] to p[3] and nothing beside them, in that
// order, so that a point repeated in the group gets its one result.
TALON_SIMD128 void Store_points(const Points4& v, Fixed* const p[4]) {
  const v128_t xy01 = wasm_i32x4_shuffle(v.x, v.y, 0, 4, 1, 5);
  const v128_t xy23 = wasm_i32x4_shuffle(v.x, v.y, 2, 6, 3, 7);
  wasm_v128_store64_lane(p[0], xy01, 0);
  p[0][2] = wasm_i32x4_extract_lane(v.z, 0);
  wasm_v128_store64_lane(p[1], xy01, 1);
  p[1][2] = wasm_i32x4_extract_lane(v.z, 1);
  wasm_v128_store64_lane(p[2], xy23, 0);
  p[2][2] = wasm_i32x4_extract_lane(v.z, 2);
  wasm_v128_store64_lane(p[3], xy23, 1);
  p[3][2] = wasm_i32x4_extract_lane(v.z, 3);
}

// Fixed_mul of lanes 0 and 1 (low) or 2 and 3 (high) of a and b, rounded as it rounds (plus
// 8000h, then bits 16 up), in the low halves of two 64-bit lanes. Only the low halves are used,
// so the shift need not carry the sign (a logical shift is one instruction where an arithmetic
// one of 64-bit lanes is several).
TALON_SIMD128 v128_t Fixed_products_low(v128_t a, v128_t b) {
  return wasm_u64x2_shr(wasm_i64x2_add(wasm_i64x2_extmul_low_i32x4(a, b), wasm_i64x2_splat(0x8000)),
                        16);
}
TALON_SIMD128 v128_t Fixed_products_high(v128_t a, v128_t b) {
  return wasm_u64x2_shr(
      wasm_i64x2_add(wasm_i64x2_extmul_high_i32x4(a, b), wasm_i64x2_splat(0x8000)), 16);
}

// A matrix's first three rows, each entry in every lane: row r, column c at [3r + c], which is
// the matrix's entry 4r + c.
struct Turn4 {
  v128_t m[9];
};

TALON_SIMD128 Turn4 Turn4_of(const Matrix4& matrix) {
  Turn4 t;
  for (int i = 0; i < 9; ++i) t.m[i] = wasm_i32x4_splat(matrix.m[i + i / 3]);
  return t;
}

// Column c of four row vectors times the three rows, plus `shift`: each product rounded as
// Fixed_mul rounds it, the sum wrapping as a 32-bit sum does (the low halves of the 64-bit sums,
// which are those of the 32-bit ones).
TALON_SIMD128 v128_t Turned_column(const Turn4& t, const Points4& v, int c, Fixed shift) {
  const v128_t s = wasm_i64x2_splat(shift);
  const v128_t low = wasm_i64x2_add(
      wasm_i64x2_add(Fixed_products_low(v.x, t.m[c]), Fixed_products_low(v.y, t.m[3 + c])),
      wasm_i64x2_add(Fixed_products_low(v.z, t.m[6 + c]), s));
  const v128_t high = wasm_i64x2_add(
      wasm_i64x2_add(Fixed_products_high(v.x, t.m[c]), Fixed_products_high(v.y, t.m[3 + c])),
      wasm_i64x2_add(Fixed_products_high(v.z, t.m[6 + c]), s));
  return wasm_i32x4_shuffle(low, high, 0, 2, 4, 6);
}

// The four points turned by the matrix and moved by shift[0..2].
TALON_SIMD128 Points4 Turned(const Turn4& t, const Points4& v, const Fixed shift[3]) {
  return {Turned_column(t, v, 0, shift[0]), Turned_column(t, v, 1, shift[1]),
          Turned_column(t, v, 2, shift[2])};
}

#endif  // TALON_WASM_SIMD
