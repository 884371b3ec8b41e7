#include "sim/tests/sim_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "testing/files.h"

// The clock stands still at a known moment, so that the end report is exact. The machine reads
// its settings when it switches on, during static initialisation, so this runs before that.
__attribute__((constructor(101))) static void Fix_clock() {
  setenv("TALON_CLOCK", "1994-03-07T09:05:00", 1);
}

void SimTest::SetUp() {
  Sim.Init();
  Random_seed = 0;
}

void SimTest::TearDown() {
  Sim.Init();  // frees this test's model
}

std::string SimTest::Run_captured(Real stop_time) {
  ::testing::internal::CaptureStdout();
  Sim.Run(stop_time);
  return ::testing::internal::GetCapturedStdout();
}

std::vector<std::string> SimTest::Lines(const std::string& file_name) {
  return Split_lines(Read_file(file_name), "\r\n");
}

bool SimTest::Exists(const std::string& file_name) { return std::filesystem::exists(file_name); }

std::vector<std::string> Split_lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t at = text.find(end, from);
    if (at == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, at - from));
    from = at + end.size();
  }
  return lines;
}

::testing::AssertionResult In_order(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& wanted) {
  std::size_t at = 0;
  for (const std::string& line : wanted) {
    while (at < lines.size() && lines[at] != line) ++at;
    if (at == lines.size())
      return ::testing::AssertionFailure() << "missing or out of order: \"" << line << "\"";
    ++at;
  }
  return ::testing::AssertionSuccess();
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines) n += l == line;
  return n;
}
