#pragma once
// The fixed-point arithmetic of the AVX2 paths (the transforms, the shading): four products at a
// time, each exactly the one Fixed_mul gives, so that these paths compute what the scalar
// formulas do. Functions that use them carry TALON_AVX2's target and run only where Has_avx2.
#include <immintrin.h>

#define TALON_AVX2 [[gnu::target("avx2"), gnu::always_inline]] inline

inline const bool Has_avx2 = __builtin_cpu_supports("avx2");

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
