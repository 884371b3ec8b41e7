#pragma once
// The console keyboard and the timer, as the run-time library's CRT routines offer them.
#include <cstdint>
#include <string>

bool Key_pressed();          // a key is waiting in the keyboard buffer; it is not read
char Read_key();             // waits for a key; an extended key arrives as 0, then its scan code
void Delay(uint16_t milliseconds);

// One line of standard input, without its line end. Before the display first leaves text mode
// this is the terminal's standard input; afterwards the keyboard, up to Enter.
std::string Read_line();
