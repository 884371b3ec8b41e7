#pragma once
// What the tests of the tools share: files read and written whole, a fresh folder for every test,
// and a run of a program in that folder as a user would start it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tool_test {

namespace fs = std::filesystem;

inline std::string Read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void Write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A fixture file of the test folder (TALON_SOURCE_DIR, set for every test).
inline std::string Fixture(const std::string& name) {
  const char* folder = std::getenv("TALON_SOURCE_DIR");
  if (folder == nullptr) {
    ADD_FAILURE() << "TALON_SOURCE_DIR is not set: run the tests through ctest";
    return {};
  }
  return Read_file(fs::path(folder) / name);
}

struct Run_result {
  int exit_code = -1;
  std::string console;  // standard output
};

// Every test gets a folder of its own, named after it and removed afterwards.
class Folder_test : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = fs::temp_directory_path() / ("talon_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs `program` in the folder with `input` on standard input; `environment` is put before the
  // command ("TALON_SCRIPT=script.txt").
  Run_result Run(const std::string& program, const std::string& input,
                 const std::string& environment = "") {
    Write_file(folder_ / "input.txt", input);
    std::string command = "cd '" + folder_.string() + "' && " + environment + " '" + program +
                          "' < input.txt > console.txt 2> errors.txt";
    int status = std::system(command.c_str());
    Run_result result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.console = Read_file(folder_ / "console.txt");
    for (const char* name : {"input.txt", "console.txt", "errors.txt"}) fs::remove(folder_ / name);
    return result;
  }

  fs::path folder_;
};

}  // namespace tool_test
