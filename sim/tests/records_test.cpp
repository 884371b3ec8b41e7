// Results.out, the statistics and the results summary, and the trace switch.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/tests/sim_fixture.h"
#include "testing/files.h"

namespace {

Real queue_length = 0;
Real busy = 0;

class RecordsTest : public SimTest {
 protected:
  // An entity every 0.5 from 0 to 2.5; each adds 1 to the queue length.
  void Ticks() {
    queue_length = 0;
    busy = 7;
    CreateBlock* ticks = Create(Constant, 0.5, 0, 0, 6);
    ticks->Set_next(User_procedure([] { queue_length += 1; }));
  }
};

TEST_F(RecordsTest, ResultsLinesAtTheFirstCycleOnOrAfterEachInterval) {
  Ticks();
  Sim.Record_output(queue_length, "Queue", 0.5);
  Sim.Record_output(busy, "Busy", 1);
  std::string out = Run_captured(100);
  EXPECT_NE(out.find("\nResults written to file \"RESULTS.OUT\"\n"), std::string::npos);
  EXPECT_EQ(Lines("Results.out"),
            (std::vector<std::string>{"Time , Queue , Busy", R(0) + " , " + R(0) + " , " + R(7),
                                      R(1) + " , " + R(2) + " , " + R(7),
                                      R(2) + " , " + R(4) + " , " + R(7),
                                      R(3) + " , " + R(6) + " , " + R(7)}));
}

TEST_F(RecordsTest, AnIntervalOfZeroWritesEveryCycle) {
  struct Case {
    Real interval;
    std::size_t lines;  // the header, then cycles at 0, 1 and 1 again
  };
  for (Case c : {Case{0, 4}, Case{-1, 4}, Case{1e-9, 3}}) {
    Sim.Init();
    new Entity(1, User_procedure([] { new Entity(Sim.Now, nullptr); }));
    Sim.Record_output(busy, "A title longer than thirty characters", c.interval);
    Run_captured(100);
    std::vector<std::string> lines = Lines("Results.out");
    ASSERT_EQ(lines.size(), c.lines) << c.interval;
    EXPECT_EQ(lines[0], "Time , A title longer than thirty cha");
  }
}

Real level = 0;

TEST_F(RecordsTest, TheSummaryGivesTheTimeWeightedAverage) {
  struct Setting {
    Real start;
    Real average;
  };
  // The level is 4 at 0, 2 at 1, 6 at 3 and at 4; each value stands for the interval before it.
  // From 0 the average is (2 x 1 + 6 x 2 + 6 x 1) / 4; from 1 it is 6 over the 3 units since.
  for (Setting s : {Setting{0, 5}, Setting{1, 6}}) {
    Sim.Init();
    level = 0;
    UserProcedureBlock* set = User_procedure([] { level = Attributes_of<Real>(Sim.Current); });
    const Real changes[4][2] = {{0, 4}, {1, 2}, {3, 6}, {4, 6}};
    for (const auto& change : changes) {
      Entity* e = new Entity(change[0], set);
      e->Create_attributes(sizeof(Real));
      Attributes_of<Real>(e) = change[1];
    }
    Sim.Add_statistic(level, "Level");
    Sim.Set_statistics_start(s.start);
    std::vector<std::string> out = Split_lines(Run_captured(100));
    std::vector<std::string> tail(out.end() - 7, out.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "", "Results Summary : ", "",
                        "Title              min                  max                  average",
                        "=====              ===                  ===                  =======",
                        "Level   " + R(2) + "   " + R(6) + "   " + R(s.average), ""}))
        << s.start;
  }
}

TEST_F(RecordsTest, TheTraceSwitch) {
  Ticks();
  Sim.Trace_on();
  Sim.Trace_on();  // the file is made once
  std::string out = Run_captured(0.7);
  EXPECT_NE(out.find("\nTrace log written to file \"TRACE.LOG\"\n"), std::string::npos);
  EXPECT_TRUE(In_order(Trace_lines(), {"Time : " + R(0.5), "Entity 1 created"}));
  Sim.Init();
  Ticks();
  Sim.Trace_on();
  Sim.Trace_off();
  Run_captured(0.7);
  EXPECT_EQ(Trace_lines(),
            (std::vector<std::string>{"Simulation terminated after time : " + R(0.5), "",
                                      "Simulation took 0 seconds to complete."}));
}

// The host setting TALON_TRACE=1 switches the trace on at Init for a model that never does. The
// settings are read when the machine switches on, so the model runs in a fresh copy of this
// program, started with the setting in a folder of its own, and answers through its exit code.
TEST(TraceSetting, TraceIsOnFromInit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("TALON_TRACE", "1", 1);
  EXPECT_EXIT(
      {
        std::string folder = (std::filesystem::temp_directory_path() / "talon-trace-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) std::_Exit(8);
        std::filesystem::current_path(folder);
        Sim.Init();
        Create(Constant, 1, 0, 0, 1);
        ::testing::internal::CaptureStdout();
        Sim.Run(2);
        ::testing::internal::GetCapturedStdout();
        std::vector<std::string> trace = Split_lines(Read_file("TRACE.LOG"), "\r\n");
        bool traced = In_order(trace, {"Starting simulation execution", "Time : " + R(0),
                                       "Time : " + R(1), "Entity 1 created", "Entity 1 destroyed"});
        std::filesystem::remove_all(folder);
        std::_Exit(traced ? 0 : 9);
      },
      ::testing::ExitedWithCode(0), "");
  unsetenv("TALON_TRACE");
}

}  // namespace
