#pragma once
// 16.16 fixed-point numbers, the conversions to and from Real, the rounded product and quotient,
// and the sine/cosine look-up in tenths of a degree.
#include <cstdint>

using Real = double;
using Fixed = int32_t;  // the integer divided by 65536

constexpr Fixed Fixed_one = 65536;

Fixed Int_to_fixed(int16_t i);
Fixed Real_to_fixed(Real r);  // Trunc(r x 65536 + 0.5)
Real Fixed_to_real(Fixed f);
Fixed Fixed_mul(Fixed a, Fixed b);  // 64-bit product + 8000h, arithmetic shift right 16
Fixed Fixed_div(Fixed a, Fixed b);  // rounded quotient; b <> 0, |a / b| < 32768

// Cosine first, sine second, of an angle in tenths of a degree.
void Sin_cos(int16_t angle, Fixed& cosine, Fixed& sine);
void Init_cos_table();

// Real degrees to whole tenths of a degree, rounding halves away from zero.
int16_t Tenths_of_degree(Real degrees);
