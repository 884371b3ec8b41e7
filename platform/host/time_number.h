#pragma once
// A time as host settings (TALON_UNTIL) and the experiment runner's --until write it: decimal
// digits with a fraction and an exponent if need be (5000, 2.5, 1e4), from 0 on; no sign, no
// blanks, nothing else.
#include <optional>
#include <string_view>

// The time `text` stands for; nullopt when it is none, or too large to be held.
std::optional<double> Time_number(std::string_view text);
