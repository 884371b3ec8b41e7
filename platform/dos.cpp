#include "platform/dos.h"

#include <dirent.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/host/harness.h"
#include "platform/host/host.h"
#include "platform/host/settings.h"
#include "platform/terminal_text.h"

namespace {

std::FILE* output_file = nullptr;  // nullptr: standard output is the process's own
std::string output_path;
std::string output_name;
bool reporting = false;            // a run-time error report is being written
bool halts_caught = false;         // a test in the same process catches them (harness.h)
// The last line written to standard output, and the one being written: what explains a halt.
std::string last_line, current_line;
constexpr std::size_t Longest_remembered_line = 300;

constexpr std::string_view Standard_output = "standard output";

const char* Describe(int code) {
  switch (code) {
    case File_not_found: return "file not found";
    case Path_not_found: return "path not found";
    case Access_denied: return "file access denied";
    case Disk_read_error: return "disk read error";
    case Disk_write_error: return "disk write error";
    case Invalid_numeric_format: return "invalid numeric format";
    default: return "input/output error";
  }
}

void Put(std::FILE* file, std::string_view bytes, std::string_view name) {
  host::Check_interrupt();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    Run_error(Disk_write_error, name);
}

// Where a plain write goes: the file standard output was sent to, or the process's own.
std::FILE* Output() { return output_file ? output_file : stdout; }
std::string_view Output_name() {
  return output_file ? std::string_view(output_name) : Standard_output;
}

// Standard output gets the PC's bytes, except that a terminal shows them as characters.
void Put_output(std::string_view text) {
  if (!output_file && Standard_output_is_terminal()) {
    Put(stdout, Terminal_text(text), Standard_output);
  } else {
    Put(Output(), text, Output_name());
  }
  current_line.append(text.substr(0, Longest_remembered_line - std::min(current_line.size(),
                                                                        Longest_remembered_line)));
}

// The machine is switched on before the program's main runs: the host settings are read and the
// input script is loaded (and refused, when it is faulty, before the program does anything).
// Every program links this file, so this is where the switch sits.
const bool switched_on = (host::Start(), true);

}  // namespace

[[noreturn]] void Halt(int exit_code) {
  if (output_file) std::fflush(output_file);
  // Output the process's standard output still holds is lost unless it is written now.
  if (!reporting && (std::fflush(stdout) != 0 || std::ferror(stdout)))
    Run_error(Disk_write_error, Standard_output);
  if (halts_caught) {
    reporting = false;
    Abandon_replacements();
    throw harness::Halted{exit_code};
  }
  int code = host::Shut_down(exit_code);
  Abandon_replacements();
  std::exit(code);
}

[[noreturn]] void Run_error(int code, std::string_view file_name) {
  std::string report = "Runtime error " + std::to_string(code) + ": " + Describe(code) + " (" +
                       std::string(file_name) + ")";
  bool to_errors = reporting || file_name == Output_name() || file_name == Standard_output;
  reporting = true;
  if (to_errors) {
    // Standard output itself failed: the report goes to the terminal's error stream.
    std::fprintf(stderr, "%s\n", report.c_str());
  } else {
    Writeln(report);
  }
  Halt(code);
}

std::string Dos_name(std::string_view name) {
  std::string wanted(name);
  if (wanted.find('/') != std::string::npos) return wanted;
  DIR* dir = opendir(".");
  if (dir == nullptr) return wanted;
  std::string found = wanted;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, wanted.c_str()) == 0) {
      found = entry->d_name;
      if (found == wanted) break;  // an exact match wins over a case-folded one
    }
  }
  closedir(dir);
  return found;
}

bool File_exists(std::string_view name) {
  struct stat status {};
  return lstat(Dos_name(name).c_str(), &status) == 0;
}

void Write(std::string_view text) { Put_output(text); }

void Writeln(std::string_view text) {
  Put_output(text);
  last_line = std::move(current_line);
  current_line.clear();
  Put(Output(), output_file ? "\r\n" : "\n", Output_name());
  if (std::fflush(Output()) != 0) Run_error(Disk_write_error, Output_name());
}

void Catch_halts(bool on) { halts_caught = on; }

std::string Last_line_written() { return current_line.empty() ? last_line : current_line; }

void Assign_output(std::string_view file_name) {
  std::string name = Dos_name(file_name);
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) Run_error(Access_denied, name);
  if (output_file) std::fclose(output_file);
  output_file = file;
  output_name = name;
  std::error_code error;
  output_path = std::filesystem::absolute(name, error).string();
}

std::string Output_file_path() { return output_file ? output_path : std::string(); }

Out_file::Out_file(std::string_view name, Mode mode) : name_(Dos_name(name)) {
  if (mode == Replace_on_close) {
    replacing_ = true;
    if (!replacement_.Start(name_)) Run_error(Access_denied, name_);
    file_ = replacement_.File();
  } else {
    file_ = std::fopen(name_.c_str(), "wb");
    if (file_ == nullptr) Run_error(Access_denied, name_);
  }
}

Out_file::~Out_file() {
  if (file_ == nullptr) return;
  // Unwound by a caught halt: what was written is dropped, as a halt drops it.
  if (std::uncaught_exceptions() > 0) {
    if (replacing_) {
      replacement_.Abandon();
    } else {
      std::fclose(file_);
    }
    return;
  }
  Close();
}

void Out_file::Write(std::string_view bytes) { Put(file_, bytes, name_); }

void Out_file::Writeln(std::string_view line) {
  Put(file_, line, name_);
  Put(file_, "\r\n", name_);
}

void Out_file::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  file_ = nullptr;
  bool written = replacing_ ? replacement_.Finish() : std::fclose(file) == 0;
  if (!written) Run_error(Disk_write_error, name_);
}

namespace {

Clock_reading Now_reading() {
  if (Settings().clock) return *Settings().clock;
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

void Get_date(uint16_t& year, uint16_t& month, uint16_t& day) {
  Clock_reading c = Now_reading();
  year = static_cast<uint16_t>(c.year);
  month = static_cast<uint16_t>(c.month);
  day = static_cast<uint16_t>(c.day);
}

void Get_time(uint16_t& hour, uint16_t& minute, uint16_t& second) {
  Clock_reading c = Now_reading();
  hour = static_cast<uint16_t>(c.hour);
  minute = static_cast<uint16_t>(c.minute);
  second = static_cast<uint16_t>(c.second);
}
