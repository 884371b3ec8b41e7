#pragma once
// Files as the tests see them: read and written whole, the last line of a log, and the fixtures
// beside a test's sources. Names without a folder are in the test's own scratch folder, the
// current folder while it runs (testing/scratch_main.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The bytes of a file; empty when there is no such file.
inline std::string Read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes `bytes` as the whole of the file, as they are (no line ends added or changed).
inline void Write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The last line of a text file, without its LF or CR LF end.
inline std::string Last_line(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    last = line;
  }
  return last;
}

// `name` in the folder of the test program's sources (TALON_SOURCE_DIR, which ctest sets for
// every test).
inline std::filesystem::path Source_path(const std::filesystem::path& name) {
  const char* folder = std::getenv("TALON_SOURCE_DIR");
  if (folder == nullptr) {
    ADD_FAILURE() << "TALON_SOURCE_DIR is not set: run the tests through ctest";
    return name;
  }
  return std::filesystem::path(folder) / name;
}

// In a test's child process (a death test): root gives up its right to read and write any file,
// so that a file's mode counts as it does for a user. The scratch folder is opened to that user.
inline void Give_up_root() {
  if (geteuid() != 0) return;
  constexpr uid_t Nobody = 65534;
  chmod(".", 0777);
  if (setgid(Nobody) != 0 || setuid(Nobody) != 0) std::abort();
}
