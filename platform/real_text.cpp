#include "platform/real_text.h"

#include <cstdio>
#include <cstdlib>

std::string Real_text(double value, int width) {
  int fraction = width - 7;
  if (fraction < 1) fraction = 1;
  if (fraction > 15) fraction = 15;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*E", fraction, value);
  std::string text = buffer;
  // printf writes at least two exponent digits; the sign and a leading space for positives.
  if (text[0] != '-') text.insert(text.begin(), ' ');
  return text;
}
