#pragma once
// DOS and the language run-time: files in the current folder, standard output, the clock, the
// end of the program.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/host/interrupt_check.h"
#include "platform/replacement.h"

// Run-time error codes, reported by Run_error.
enum Run_error_code : int {
  File_not_found = 2,
  Path_not_found = 3,
  Access_denied = 5,
  Disk_read_error = 100,
  Disk_write_error = 101,
  Invalid_numeric_format = 106,
};

// Ends the program with an exit code: the one way every run ends. Standard output is flushed (a
// failure there is run-time error 101), the host ends the run (host::Shut_down: the window
// closes, the line on standard error), and every file still being replaced keeps its old
// contents.
[[noreturn]] void Halt(int exit_code);

// Ctrl-C and Ctrl-Break, as DOS checks for them: a loop that may run long between two of the
// machine's polls (the simulation kernel's cycle) calls this, which ends the run when the user
// asked for it. A load and a branch.
inline void Check_break() { host::Check_interrupt(); }

// The run-time library's input/output error: a one-line report naming the error and the file on
// standard output, then Halt with the code.
[[noreturn]] void Run_error(int code, std::string_view file_name);

// The name under which `name` stands in the current folder, matched ignoring case as DOS matches
// names ("Box.3d" finds box.3d); `name` itself when no file matches.
std::string Dos_name(std::string_view name);

// Whether anything (a file, a folder, a link) stands under that name in the current folder,
// matched ignoring case.
bool File_exists(std::string_view name);

// Standard output: the process's own until Assign_output sends it to a file (created empty, or
// overwritten). In a file every line ends in CR LF and is flushed as soon as it is complete; a
// terminal shows the PC's characters in its own character set. A write that fails is run-time
// error 101.
void Write(std::string_view text);
void Writeln(std::string_view text = {});
void Assign_output(std::string_view file_name);
// The file standard output goes to, as a full path; empty while it is the process's own.
std::string Output_file_path();
// The last line written to standard output (one begun and not ended counts): what explains a
// halt.
std::string Last_line_written();

// A file written the way DOS writes text: Writeln ends lines in CR LF; Write passes bytes through
// unchanged, so binary files are written with it too. Failures are run-time errors.
class Out_file {
 public:
  enum Mode {
    Overwrite,         // the named file is truncated at once
    Replace_on_close,  // a Replacement: put in its place by Close, with the old file's
                       // permissions; a halt before Close leaves the old file as it was
  };
  // A file the program may not write (or a folder) is run-time error 5.
  explicit Out_file(std::string_view name, Mode mode = Overwrite);
  ~Out_file();
  Out_file(const Out_file&) = delete;
  Out_file& operator=(const Out_file&) = delete;

  void Write(std::string_view bytes);
  void Writeln(std::string_view line = {});
  void Close();

 private:
  std::FILE* file_ = nullptr;
  std::string name_;  // the name the program asked for, as it stands in the folder
  Replacement replacement_;  // Replace_on_close
  bool replacing_ = false;
};

// The date and time of day (the host setting TALON_CLOCK can fix them).
void Get_date(uint16_t& year, uint16_t& month, uint16_t& day);
void Get_time(uint16_t& hour, uint16_t& minute, uint16_t& second);
