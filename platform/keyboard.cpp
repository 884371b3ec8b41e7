// The keyboard buffer as the console routines read it, and the millisecond delay.
#include "platform/keyboard.h"

#include <deque>
#include <iostream>

#include "platform/host/host.h"
#include "platform/machine.h"

namespace {

constexpr uint8_t Enter = 13;
constexpr uint8_t Backspace = 8;

// Reached through a function so that the host can fill it while the program is still being
// initialised (keys a script types before the first frame).
std::deque<uint8_t>& Buffer() {
  static std::deque<uint8_t> buffer;
  return buffer;
}

uint8_t Next_key() {
  while (Buffer().empty()) Input_poll(false);
  Input_poll(true);
  uint8_t key = Buffer().front();
  Buffer().pop_front();
  return key;
}

}  // namespace

void Keyboard_power_on() { Buffer().clear(); }
void Keyboard_put(uint8_t code) { Buffer().push_back(code); }
bool Keyboard_empty() { return Buffer().empty(); }

bool Key_pressed() {
  bool waiting = !Buffer().empty();
  Input_poll(waiting);
  return waiting;
}

char Read_key() { return static_cast<char>(Next_key()); }

void Delay(uint16_t milliseconds) { host::Wait(milliseconds); }

std::string Read_line() {
  std::string line;
  if (!Left_text_mode()) {
    if (!std::getline(std::cin, line)) {
      host::Check_interrupt();  // a signal ends a blocked read as the end of the input does
      host::Input_ended("standard input ended while the program waits for a line");
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  for (;;) {
    uint8_t key = Next_key();
    if (key == Enter) return line;
    if (key == 0) {
      Next_key();  // an extended key has no character to add
    } else if (key == Backspace) {
      if (!line.empty()) line.pop_back();
    } else {
      line.push_back(static_cast<char>(key));
    }
  }
}
