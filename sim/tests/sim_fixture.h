#pragma once
// What the kernel's tests share: a fresh executive and the generator at its program-start state;
// the clock stands at 1994-03-07 09:05:00. The kernel writes TRACE.LOG and Results.out into the
// current folder, the test's own scratch folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/real_text.h"
#include "sim/sim.h"

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs to stop_time and returns what went to standard output.
  std::string Run_captured(Real stop_time);
  // The lines of a file the run wrote, without their CR LF ends.
  static std::vector<std::string> Lines(const std::string& file_name);
  static std::vector<std::string> Trace_lines() { return Lines("TRACE.LOG"); }
  static bool Exists(const std::string& file_name);
};

// The lines of a text in order; a text that does not end in a line end gives its last part too.
std::vector<std::string> Split_lines(const std::string& text, const std::string& end = "\n");

// `wanted` appear in `lines` in this order (not necessarily next to each other).
::testing::AssertionResult In_order(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& wanted);

int Count(const std::vector<std::string>& lines, const std::string& line);

inline std::string R(Real value) { return Real_text(value); }

// A block that keeps what it saw: the number of each arriving entity and the time.
struct Arrival {
  int number;
  Real time;
};
class ProbeBlock : public Block {
 public:
  std::vector<Arrival> arrivals;
  void Execute(Entity* entity) override {
    arrivals.push_back({entity->number, Sim.Now});
    entity->Set_block(next_block);
  }
};
inline ProbeBlock* Probe() { return new ProbeBlock; }
