/*
 * Case tables pin down the 16.16 fixed-point arithmetic, in which 65536 stands for 1.0.
 * Conversion, product and quotient each have their own rule for halves and for results outside the
 * range, and the cases sit on both sides of those edges. The angle cases count in tenths of a
 * degree, the spacing of the cosine table's entries.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/fixed.h"

namespace {

// Truncation goes toward zero, so negatives are not the mirror of positives: -1.0 becomes -65536 +
// 0.5 = -65535.5 and ends as -65535. Values out of range saturate and a NaN gives 0.
TEST(Fixed, RealToFixedTruncatesAfterAddingHalfAStep) {
  struct Case {
    Real r;
    Fixed expected;
  } cases[] = {
      {1.0, 65536},           {12.5, 819200},         {0.5 / 65536, 1},
      {-0.5 / 65536, 0},      {-2.7 / 65536, -2},     {-2.2 / 65536, -1},
      {-1.0, -65535},         {0.75, 49152},          {1e9, Fixed_max},
      {-1e9, Fixed_min},      {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Real_to_fixed(c.r), c.expected) << c.r;
  EXPECT_EQ(Int_to_fixed(-3), -3 * 65536);
  EXPECT_DOUBLE_EQ(Fixed_to_real(-98304), -1.5);
}

// Halves go up, not away from zero: -1 x 32768 is -0.5 units and gives 0, while -1 x 32769 lies
// just past the half and gives -1.
TEST(Fixed, ProductRoundsHalvesUpAndWraps) {
  struct Case {
    Fixed a, b, expected;
  } cases[] = {
      {65536, 12345, 12345},     {65536, -7, -7},          {1, 32768, 1},
      {-1, 32768, 0},            {-1, 32769, -1},          {3 * 65536, -65536 / 2, -3 * 32768},
      {1 << 30, 4 << 16, 0},  // 16384 x 4 lies outside the range and wraps
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed_mul(c.a, c.b), c.expected) << c.a << " x " << c.b;
}

TEST(Fixed, QuotientRoundsTheMagnitudeHalvesAway) {
  struct Case {
    Fixed a, b, expected;
  } cases[] = {
      {65536, 196608, 21845},  {131072, 196608, 43691}, {-65536, 196608, -21845},
      {65536, -196608, -21845}, {1, 131072, 1},          {-1, 131072, -1},
      {1, 131073, 0},          {-3 * 65536, -2 * 65536, 98304},
      // A zero divisor gives the largest value of the dividend's sign.
      {5, 0, Fixed_max},       {-5, 0, Fixed_min},      {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed_div(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

// Entries round to nearest: 65536 cos 0.2° is about 65535.6 and stays 65536, but 65536 cos 0.3° is
// about 65535.1 and drops to 65535.
TEST(Fixed, CosineTableFollowsTheRoundingRule) {
  Init_cos_table();
  EXPECT_EQ(Cos_table[0], 65536);
  EXPECT_EQ(Cos_table[1], 65536);
  EXPECT_EQ(Cos_table[2], 65536);
  EXPECT_EQ(Cos_table[3], 65535);
  EXPECT_EQ(Cos_table[600], 32768);
  EXPECT_EQ(Cos_table[899], 114);
  EXPECT_EQ(Cos_table[900], 0);
}

TEST(Fixed, SinCosCoversEveryQuadrantBySymmetry) {
  // Sines come from the same table as cosines of the complement: at 200 degrees the cosine is -cos
  // 20 and the sine -cos 70, hence -t200 and -t700.
  const Fixed half = 32768, t300 = Cos_table[300], t200 = Cos_table[200], t700 = Cos_table[700];
  struct Case {
    int16_t angle;
    Fixed cosine, sine;
  } cases[] = {
      {0, 65536, 0},      {3600, 65536, 0},   {900, 0, 65536},     {-900, 0, -65536},
      {2700, 0, -65536},  {1800, -65536, 0},  {4500, 0, 65536},    {-3600, 65536, 0},
      {7200, 65536, 0},   {300, t300, half},  {1200, -half, t300}, {2000, -t200, -t700},
      {3000, half, -t300}, {-300, t300, -half},
  };
  for (const Case& c : cases) {
    // No case expects 1, so an output left unwritten fails the comparison.
    Fixed cosine = 1, sine = 1;
    Sin_cos(c.angle, cosine, sine);
    EXPECT_EQ(cosine, c.cosine) << c.angle;
    EXPECT_EQ(sine, c.sine) << c.angle;
  }
}

TEST(Fixed, DegreesBecomeWholeTenthsRoundedHalfAway) {
  struct Case {
    Real degrees;
    int16_t tenths;
  } cases[] = {
      {0.04, 0}, {0.05, 1}, {-0.05, -1}, {-0.04, 0}, {90, 900}, {-12.34, -123}, {4000, 32767},
      {-4000, -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(Tenths_of_degree(c.degrees), c.tenths) << c.degrees;
}

}  // namespace
