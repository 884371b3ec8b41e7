#pragma once
// Whole numbers as host settings and input scripts write them: one optional sign, then decimal
// digits, or 0x and hexadecimal digits. Nothing else is a number: no blanks, no second sign.
#include <optional>
#include <string_view>

// The number `text` stands for; nullopt when it is no number or lies outside low..high.
std::optional<long long> Whole_number(std::string_view text, long long low, long long high);
