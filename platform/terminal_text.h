#pragma once
// The PC's text as a terminal shows it. The programs write the PC's character set, code page 437
// (the banner's box lines are bytes C9h, CDh, BBh, ...); a terminal of today expects its own,
// most often UTF-8.
#include <string>
#include <string_view>

// Whether the process's standard output is a terminal (files and pipes keep the PC's bytes).
bool Standard_output_is_terminal();

// `text` in the character set of the terminal's locale: ASCII as it is, each byte from 80h as
// its code-page-437 character (a character the terminal lacks becomes "?").
std::string Terminal_text(std::string_view text);
