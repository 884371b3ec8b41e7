#include "tools/experiment/student_t.h"

#include <cmath>
#include <initializer_list>

namespace {

// The continued fraction of the incomplete beta function, by the modified Lentz method; it
// converges quickly for x below (a + 1) / (a + b + 2).
double Beta_fraction(double a, double b, double x) {
  constexpr double Tiny = 1e-300;
  double c = 1, d = 1 - (a + b) * x / (a + 1);
  if (std::fabs(d) < Tiny) d = Tiny;
  d = 1 / d;
  double fraction = d;
  for (int m = 1; m <= 300; ++m) {
    // The two terms of step m: the even one, then the odd one.
    for (double term : {m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m)),
                        -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))}) {
      d = 1 + term * d;
      if (std::fabs(d) < Tiny) d = Tiny;
      c = 1 + term / c;
      if (std::fabs(c) < Tiny) c = Tiny;
      d = 1 / d;
      fraction *= d * c;
    }
    if (std::fabs(d * c - 1) < 1e-15) break;
  }
  return fraction;
}

// The regularised incomplete beta function I_x(a, b).
double Incomplete_beta(double a, double b, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
                          b * std::log1p(-x));
  if (x < (a + 1) / (a + b + 2)) return front * Beta_fraction(a, b, x) / a;
  return 1 - front * Beta_fraction(b, a, 1 - x) / b;
}

// P(T > t) for t from 0 on.
double Upper_tail(double t, double degrees) {
  return 0.5 * Incomplete_beta(degrees / 2, 0.5, degrees / (degrees + t * t));
}

}  // namespace

double Student_t_975(int degrees) {
  // The tail falls as t grows: halve the bracket until it holds the point to the last bit.
  double low = 0, high = 1000;
  for (int i = 0; i < 200 && high - low > 1e-13 * high; ++i) {
    double middle = (low + high) / 2;
    (Upper_tail(middle, degrees) > 0.025 ? low : high) = middle;
  }
  return (low + high) / 2;
}
