#pragma once
// The register sequence that takes the card from mode 13h to the unchained 320x240 mode with two
// pages, as the display code of the programs writes it.
#include "platform/interrupts.h"
#include "platform/ports.h"

inline void Unchained_mode() {
  Registers mode;
  mode.ax = 0x0013;
  Intr(0x10, mode);
  Port_out_word(0x3C4, 0x0604);
  Port_out_word(0x3C4, 0x0100);
  Port_out(0x3C2, 0xE3);
  Port_out_word(0x3C4, 0x0300);
  Port_out(0x3D4, 0x11);
  Port_out(0x3D5, Port_in(0x3D5) & 0x7F);
  for (uint16_t index_value : {0x0D06, 0x3E07, 0x4109, 0xEA10, 0xAC11, 0xDF12, 0x0014, 0xE715,
                               0x0616, 0xE317})
    Port_out_word(0x3D4, index_value);
  Port_out_word(0x3C4, 0x0F02);
}

inline void Set_start(uint16_t offset) {
  Port_out_word(0x3D4, static_cast<uint16_t>((offset & 0xFF) << 8 | 0x0D));
  Port_out_word(0x3D4, static_cast<uint16_t>((offset & 0xFF00) | 0x0C));
}

// The flip: wait out blanking, set the start address, wait for the retrace.
inline void Flip(uint16_t offset) {
  while (Port_in(0x3DA) & 0x01) {}
  Set_start(offset);
  while (!(Port_in(0x3DA) & 0x08)) {}
}
