/*
 * Reading_file objects nest through one shared name: each saves the outer name and restores it
 * when destroyed, so Fatal_error names the innermost file being read, if there is one.
 */
#include "platform/fatal.h"

#include <utility>

#include "platform/dos.h"
#include "platform/interrupts.h"

namespace {

std::string file_being_read;

}  // namespace

[[noreturn]] void Fatal_error(std::string_view message) {
  Registers text_mode;
  text_mode.ax = 0x0003;
  Intr(0x10, text_mode);
  if (file_being_read.empty()) {
    Writeln(message);
  } else {
    Writeln(std::string(message) + " (" + file_being_read + ")");
  }
  Halt(1);
}

Reading_file::Reading_file(std::string name)
    : outer_(std::exchange(file_being_read, std::move(name))) {}

Reading_file::~Reading_file() { file_being_read = std::move(outer_); }
