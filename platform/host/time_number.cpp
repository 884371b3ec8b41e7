#include "platform/host/time_number.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

std::optional<double> Time_number(std::string_view text) {
  std::size_t at = 0;
  auto digits = [&] {
    std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > from;
  };
  bool whole = digits();
  bool fraction = at < text.size() && text[at] == '.' && (++at, digits());
  if (!whole && !fraction) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  // The text is decimal digits alone by now, so strtod reads it as from_chars would (correctly
  // rounded), and it is there in every C++ library (the web build's has no from_chars of a
  // double).
  const std::string digits_only(text);
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(digits_only.c_str(), &end);
  if (errno == ERANGE || end != digits_only.c_str() + digits_only.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}
