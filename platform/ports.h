#pragma once
// The CPU's IN and OUT instructions, as far as the VGA card answers them: sequencer (3C4h/3C5h),
// miscellaneous output (3C2h), DAC (3C7h-3C9h), graphics controller (3CEh/3CFh), CRT controller
// (3D4h/3D5h) and input status 1 (3DAh).
#include <cstdint>

#include "platform/vga.h"

// The card's port decoder.
void Port_out_to_card(uint16_t port, uint8_t value);

// The map mask's data port is written for nearly every span a fill draws, so that one write is
// decoded here, inline; every other port goes through the card's decoder.
inline void Port_out(uint16_t port, uint8_t value) {
  if (port == 0x3C5 && Vga.sequencer_index == 0x02) {
    Vga.sequencer[0x02] = value;
    Vga.write_lanes = Plane_lanes(value);
    return;
  }
  Port_out_to_card(port, value);
}

// A 16-bit OUT: the low byte goes to port, the high byte to port + 1 (index and data at once).
void Port_out_word(uint16_t port, uint16_t value);
uint8_t Port_in(uint16_t port);
