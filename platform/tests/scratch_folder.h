/*
 * Gives a test a fresh temporary folder as the process's current folder for as long as one object
 * lives, with helpers that read and write whole files in binary.
 */
#pragma once
// A test that works in a folder of its own, removed afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class Scratch_folder {
 public:
  Scratch_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talon-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in pattern itself, so it needs a writable
    // string.
    path_ = mkdtemp(pattern.data());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~Scratch_folder() {
    // Steps out of the folder before deleting it.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_, previous_;
};

inline std::string File_text(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void Put_file(const std::filesystem::path& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}
