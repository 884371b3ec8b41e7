/*
 * Ends a run that cannot go on, restoring text mode before the message.
 */
#include "platform/fatal.h"

#include "platform/dos.h"
#include "platform/interrupts.h"

[[noreturn]] void Fatal_error(std::string_view message) {
  Registers text_mode;
  text_mode.ax = 0x0003;
  Intr(0x10, text_mode);
  Writeln(message);
  Halt(1);
}
