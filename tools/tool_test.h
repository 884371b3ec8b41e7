#pragma once
// What the tests of the tools share: the fixtures beside the tests, and a run of a program in the
// test's folder (the current folder) as a user would start it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/files.h"

namespace tool_test {

namespace fs = std::filesystem;

// A fixture file of the test folder.
inline std::string Fixture(const std::string& name) { return Read_file(Source_path(name)); }

struct Run_result {
  int exit_code = -1;
  std::string console;  // standard output
};

// Runs `program` in the current folder with `input` on standard input; `environment` is put before
// the command ("TALON_SCRIPT=script.txt"). The files of the run itself are removed afterwards.
inline Run_result Run_program(const std::string& program, const std::string& input,
                              const std::string& environment = "") {
  Write_file("input.txt", input);
  std::string command = environment + " '" + program + "' < input.txt > console.txt 2> errors.txt";
  int status = std::system(command.c_str());
  Run_result result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.console = Read_file("console.txt");
  for (const char* name : {"input.txt", "console.txt", "errors.txt"}) fs::remove(name);
  return result;
}

}  // namespace tool_test
