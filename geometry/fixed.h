#pragma once
// 16.16 fixed-point numbers, the conversions to and from Real, the rounded product and quotient,
// and the sine/cosine look-up in tenths of a degree.
#include <cstdint>

using Real = double;
using Fixed = int32_t;  // the integer divided by 65536

constexpr Fixed Fixed_one = 65536;
constexpr Fixed Fixed_max = INT32_MAX;  // just below 32768.0
constexpr Fixed Fixed_min = INT32_MIN;  // -32768.0

// cos(k tenths of a degree) x 65536, rounded, for k = 0..900.
extern Fixed Cos_table[901];

constexpr Fixed Int_to_fixed(int16_t i) { return static_cast<Fixed>(i) * Fixed_one; }
// Trunc(r x 65536 + 0.5): halves round up for positive values, toward zero for negative ones.
// Values beyond the Fixed range saturate.
Fixed Real_to_fixed(Real r);
constexpr Real Fixed_to_real(Fixed f) { return f / 65536.0; }

// The exact product rounded to the nearest 1/65536, halves toward plus infinity; a product
// outside the range wraps.
inline Fixed Fixed_mul(Fixed a, Fixed b) {
  return static_cast<Fixed>((static_cast<int64_t>(a) * b + 0x8000) >> 16);
}

// The quotient a / b rounded on the magnitude, halves away from zero. The callers divide a
// vector's component by its length; a zero divisor gives the largest value of a's sign (0 for
// 0 / 0) and a quotient beyond the range keeps its low 32 bits.
inline Fixed Fixed_div(Fixed a, Fixed b) {
  bool negative = (a < 0) != (b < 0);
  uint64_t dividend = static_cast<uint64_t>(a < 0 ? -static_cast<int64_t>(a) : a) << 16;
  uint64_t divisor = b < 0 ? -static_cast<int64_t>(b) : b;
  if (divisor == 0) return a == 0 ? 0 : a < 0 ? Fixed_min : Fixed_max;
  uint64_t q = dividend / divisor;
  uint64_t r = dividend % divisor;
  if (r >= (divisor + 1) / 2) ++q;
  auto magnitude = static_cast<uint32_t>(q);
  return static_cast<Fixed>(negative ? 0u - magnitude : magnitude);
}

// Cosine first, sine second, of an angle in tenths of a degree, from the one-quadrant table.
inline void Sin_cos(int16_t angle, Fixed& cosine, Fixed& sine) {
  int n = angle;
  if (n < 0) n = n % 3600 + 3600;  // -3600 becomes 3600, which behaves like 0
  if (n > 3600) n %= 3600;
  if (n <= 900) {
    cosine = Cos_table[n];
    sine = Cos_table[900 - n];
  } else if (n <= 1800) {
    cosine = -Cos_table[1800 - n];
    sine = Cos_table[n - 900];
  } else if (n < 2700) {
    cosine = -Cos_table[n - 1800];
    sine = -Cos_table[2700 - n];
  } else {
    cosine = Cos_table[3600 - n];
    sine = -Cos_table[n - 2700];
  }
}

void Init_cos_table();

// Real degrees to whole tenths of a degree, rounding halves away from zero; beyond the 16-bit
// range the angle saturates.
int16_t Tenths_of_degree(Real degrees);
