#pragma once
// A folder of its own for a benchmark's run, holding copies of the files its scenes read; the
// process works in it until it is removed at the end.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

struct Run_folder {
  std::filesystem::path path;

  Run_folder(const std::string& name, const std::vector<std::filesystem::path>& files) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (name + ".XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    for (const fs::path& file : files) fs::copy_file(file, path / file.filename());
    fs::current_path(path);
  }

  Run_folder(const Run_folder&) = delete;
  Run_folder& operator=(const Run_folder&) = delete;

  ~Run_folder() {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
    std::filesystem::remove_all(path, error);
  }
};
