#pragma once
// Reals written the way the run-time library writes them unformatted: a space or a minus sign,
// one digit, a point, the fraction, the letter E, the exponent's sign and two digits.
#include <string>

// width 17 (the default) gives ten fraction digits: 12.5 -> " 1.2500000000E+01".
// Narrower widths give fewer, down to one: width 8 gives 0.5 -> " 5.0E-01".
std::string Real_text(double value, int width = 17);
