#pragma once
// Files from outside the program, read whole: only a regular file is read. A folder, a device or
// a pipe is refused before anything is read from it, as its open or its reads could wait for ever
// or never end (a pipe nobody writes to, /dev/zero).
#include <cstdint>
#include <string>

struct Whole_file {
  enum Outcome { Read, Not_opened, Not_regular, Too_long, Not_read };
  Outcome outcome = Read;
  int error = 0;     // errno, for Not_opened and Not_read
  std::string text;  // the file's bytes, when Read
};

// The bytes of the file, when it is a regular file of at most `longest` bytes.
Whole_file Read_regular_file(const std::string& name, uint64_t longest = UINT64_MAX);
