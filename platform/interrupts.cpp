/*
 * Passes int 10h and int 33h on; other vectors leave registers untouched.
 */
#include "platform/interrupts.h"

#include "platform/machine.h"

void Intr(uint8_t vector, Registers& registers) {
  if (vector == 0x10) Bios_video(registers);
  if (vector == 0x33) Mouse_driver(registers);
}
