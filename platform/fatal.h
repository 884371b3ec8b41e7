#pragma once
// The path every fatal error takes: the display back to text mode (BIOS mode 03h), the message as
// one line on standard output (the log, once one is open), and a halt with exit code 1.
#include <string>
#include <string_view>

[[noreturn]] void Fatal_error(std::string_view message);

// While one lives, a fatal error names the file being read: its message is followed by the
// file's name in brackets, as a run-time error's report is, so the halt line says which file.
class Reading_file {
 public:
  explicit Reading_file(std::string name);
  ~Reading_file();
  Reading_file(const Reading_file&) = delete;
  Reading_file& operator=(const Reading_file&) = delete;

 private:
  std::string outer_;  // the one being read before, if any
};
