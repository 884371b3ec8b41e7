/*
 * Reads a whole number, decimal or 0x hexadecimal with an optional sign, and returns it only if
 * the entire text was used and the value lies from `low` to `high` inclusive.
 */
#include "platform/host/whole_number.h"

#include <charconv>
#include <cstdint>

std::optional<long long> Whole_number(std::string_view text, long long low, long long high) {
  bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  // from_chars takes no sign of its own for an unsigned number, so none can follow the first.
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // A negative number may reach 2^63, one more than a positive; the unsigned subtraction below
  // then avoids signed overflow.
  if (magnitude > (negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1)) return std::nullopt;
  long long value =
      negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
  if (value < low || value > high) return std::nullopt;
  return value;
}
