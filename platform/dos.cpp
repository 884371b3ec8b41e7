#include "platform/dos.h"

#include <dirent.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/settings.h"

namespace {

std::FILE* output_file = nullptr;  // nullptr: standard output is the terminal
std::string output_path;
std::string output_name;
bool reporting = false;            // a run-time error report is being written

// Temporary files of Replace_on_close files not yet closed; a halt removes them.
std::vector<std::string>& Pending_temporaries() {
  static std::vector<std::string> pending;
  return pending;
}

void Forget_temporary(const std::string& path) {
  auto& pending = Pending_temporaries();
  std::erase(pending, path);
}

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

void Put(std::FILE* file, std::string_view bytes, const std::string& name) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    Run_error(Disk_write_error, name);
}

// The machine is switched on before the program's main runs: the host settings are read and the
// input script is loaded (and refused, when it is faulty, before the program does anything).
// Every program links this file, so this is where the switch sits.
const bool switched_on = (host::Start(), true);

}  // namespace

[[noreturn]] void Halt(int exit_code) {
  if (output_file) std::fflush(output_file);
  std::fflush(stdout);
  for (const std::string& path : Pending_temporaries()) std::remove(path.c_str());
  Pending_temporaries().clear();
  host::Shut_down(exit_code);
  std::exit(exit_code);
}

[[noreturn]] void Run_error(int code, std::string_view file_name) {
  std::string report = "Runtime error " + std::to_string(code) + ": " + Describe(code) + " (" +
                       std::string(file_name) + ")";
  if (reporting || (output_file && file_name == output_name)) {
    // Standard output itself failed: the report goes to the terminal's error stream.
    std::fprintf(stderr, "%s\n", report.c_str());
  } else {
    reporting = true;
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

void Write(std::string_view text) {
  if (output_file) {
    Put(output_file, text, output_name);
  } else if (!text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

void Writeln(std::string_view text) {
  if (output_file) {
    Put(output_file, text, output_name);
    Put(output_file, "\r\n", output_name);
    if (std::fflush(output_file) != 0) Run_error(Disk_write_error, output_name);
  } else {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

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
    std::filesystem::path target(name_);
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) Run_error(Access_denied, name_);
    // mkstemp makes the file private; the finished file gets the permissions of any new file.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "wb");
    temporary_ = pattern;
    Pending_temporaries().push_back(temporary_);
  } else {
    file_ = std::fopen(name_.c_str(), "wb");
  }
  if (file_ == nullptr) Run_error(Access_denied, name_);
}

Out_file::~Out_file() {
  if (file_) Close();
}

void Out_file::Write(std::string_view bytes) { Put(file_, bytes, name_); }

void Out_file::Writeln(std::string_view line) {
  Put(file_, line, name_);
  Put(file_, "\r\n", name_);
}

void Out_file::Close() {
  if (file_ == nullptr) return;
  bool failed = std::fclose(file_) != 0;
  file_ = nullptr;
  if (!temporary_.empty()) {
    std::string temporary = std::move(temporary_);
    temporary_.clear();
    Forget_temporary(temporary);
    if (failed || std::rename(temporary.c_str(), name_.c_str()) != 0) {
      std::remove(temporary.c_str());
      Run_error(Disk_write_error, name_);
    }
  } else if (failed) {
    Run_error(Disk_write_error, name_);
  }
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
