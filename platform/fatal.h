#pragma once
// The path every fatal error takes: the display back to text mode (BIOS mode 03h), the message as
// one line on standard output (the log, once one is open), and a halt with exit code 1.
#include <string_view>

[[noreturn]] void Fatal_error(std::string_view message);
