#include "geometry/fixed.h"

#include <cmath>
#include <numbers>

Fixed Cos_table[901];

namespace {

// The table is usable from the start of the program; Init_cos_table fills it again, to the same
// values, when the world starts.
const bool table_filled = (Init_cos_table(), true);

}  // namespace

void Init_cos_table() {
  for (int k = 0; k <= 900; ++k)
    Cos_table[k] = static_cast<Fixed>(std::lround(std::cos(k * std::numbers::pi / 1800) * 65536));
}

Fixed Real_to_fixed(Real r) {
  Real v = r * 65536.0 + 0.5;
  if (std::isnan(v)) return 0;
  if (v <= -2147483649.0) return Fixed_min;
  if (v >= 2147483648.0) return Fixed_max;
  return static_cast<Fixed>(v);
}

int16_t Tenths_of_degree(Real degrees) {
  Real n = std::round(degrees * 10);
  if (std::isnan(n)) return 0;
  if (n <= INT16_MIN) return INT16_MIN;
  if (n >= INT16_MAX) return INT16_MAX;
  return static_cast<int16_t>(n);
}
