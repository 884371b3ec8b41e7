// Placeholder machine so that the layers above link while the card, the BIOS, the drivers and
// the hosts are being written. Replaced piece by piece.
#include <cstdio>
#include <iostream>

#include "platform/host/host.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/ports.h"
#include "platform/speaker.h"
#include "platform/vga.h"

Vga_card Vga;

void Port_out(uint16_t, uint8_t) {}
void Port_out_word(uint16_t, uint16_t) {}
uint8_t Port_in(uint16_t port) {
  static uint8_t status = 0;
  if (port == 0x3DA) return status ^= 0x09;
  return 0;
}
void Intr(uint8_t, Registers&) {}
bool Key_pressed() { return false; }
char Read_key() { return 'q'; }
void Delay(uint16_t) {}
std::string Read_line() {
  std::string line;
  std::getline(std::cin, line);
  return line;
}
void Sound(uint16_t) {}
void No_sound() {}
namespace host {
void Shut_down(int) {}
}  // namespace host
