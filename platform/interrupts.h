#pragma once
// Software interrupts the programs call: int 10h (BIOS video) and int 33h (mouse driver and its
// CyberMan extension), with the register values the calls take and return.
#include <cstdint>

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
  // Far pointers. On the PC they are a segment in ES and an offset in DX or BP; this machine's
  // memory is the host's, so each register pair holds the whole pointer.
  void* es_dx = nullptr;
  const uint8_t* es_bp = nullptr;
};

// int 10h: AH=00h set mode (AL = 03h text, 13h 320x200x256), AX=1012h load BX.. BX+CX-1 of the
// colour table from ES:DX, AX=1015h read entry BX into DH, CH, CL, AX=1130h BH=03h 8x8 font
// address into ES:BP.
// int 33h: functions 0 to 5 and 0Bh of the mouse driver, 53C1h CyberMan detection, 5301h CyberMan
// state into the six words at ES:DX.
void Intr(uint8_t vector, Registers& registers);
