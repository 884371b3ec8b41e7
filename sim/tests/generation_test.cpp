// The generator of random numbers, the distributions, and the generator, delay and
// user-procedure blocks.
#include <cmath>
#include <string>
#include <vector>

#include "sim/tests/sim_fixture.h"

namespace {

using GenerationTest = SimTest;

// The state goes from 0 to 1 and then to 134775814, which fits multiplying by 134775813 and adding
// 1. A real draw is the new state divided by 2^32, so it can be 0 but never reaches 1.
TEST_F(GenerationTest, TheGeneratorStartsAtZeroAndStepsByItsMultiplier) {
  EXPECT_EQ(Random_real(), 1 / 4294967296.0);
  EXPECT_EQ(Random_seed, 1u);
  EXPECT_EQ(Random_real(), 134775814 / 4294967296.0);
  EXPECT_EQ(Random_integer(5), 4);  // x = 3698175007: (x div 65536) mod 5
  EXPECT_EQ(Random_integer(5), 1);
  // A range of 0 gives 0 instead of a division by zero.
  EXPECT_EQ(Random_integer(0), 0);
}

TEST_F(GenerationTest, Distributions) {
  EXPECT_EQ(Constant(7, 1, 1), 7);
  Random_seed = 1298181734;  // the next state is FFFFFFFFh, the largest draw
  // The largest draw is just under 1, so the upper bound of 5 is never returned, not even by
  // rounding.
  EXPECT_LT(Uniform(2, 5, 0), 5);
  Random_seed = 0;
  // From seed 0 the next state is 1, so the result is 2 plus the width 3 times 1 / 2^32.
  EXPECT_EQ(Uniform(2, 5, 0), 2 + 3 / 4294967296.0);
  // A first draw of 0 is drawn again: then u1 = 1 / 2^32 and u2 = 134775814 / 2^32.
  Random_seed = 649090867;
  // The value is sqrt(-2 ln u1) * cos(2 pi u2): about 6.6604 * 0.9806 = 6.5314. A u1 of 0 would
  // have no finite logarithm, hence the second draw.
  EXPECT_DOUBLE_EQ(Normal(0, 1, 0), 6.5313954213343335);
  // The seed is put back so that the same two draws are used, and only the mean and the deviation
  // change the result.
  Random_seed = 649090867;
  EXPECT_DOUBLE_EQ(Normal(10, 2, 0), 10 + 2 * 6.5313954213343335);
}

TEST_F(GenerationTest, AGeneratorMakesTheSmallestWholeNumberNotBelowItsMaximum) {
  struct Case {
    Real maximum;
    int created;
    bool warning;
  };
  for (Case c : {Case{1, 1, false}, Case{3, 3, false}, Case{2.5, 3, false}, Case{0, 0, false},
                 Case{-1, 0, true}}) {
    Sim.Init();
    ::testing::internal::CaptureStdout();
    // The warning is given while the block is being made, not during the run, so the output is
    // captured around this call alone.
    Create(Constant, 0.1, 0, 0, c.maximum);
    std::string warning = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(warning,
              c.warning ? "WARNING! Maximum number of creations must be positive. Set to 0.\n" : "")
        << c.maximum;
    Sim.Trace_on();
    Run_captured(100);
    std::vector<std::string> trace = Trace_lines();
    int created = 0;
    int scheduled = 0;
    for (const std::string& line : trace) {
      created += line.ends_with(" created");
      scheduled += line.find(" due for creation at time ") != std::string::npos;
    }
    EXPECT_EQ(created, c.created) << c.maximum;
    // Each creation but the last announces the next one, and the first is not announced. Three
    // creations therefore give two such lines; max keeps the expected number at 0 when nothing is
    // created.
    EXPECT_EQ(scheduled, std::max(c.created - 1, 0)) << c.maximum;
  }
}

TEST_F(GenerationTest, GeneratorTraceAndTiming) {
  CreateBlock* arrivals = Create(Constant, 0.1, 0, 0, 2);
  // The delay adds 0.25 to the arrivals at 0.1 and 0.2, so the entities end at 0.35 and 0.45.
  // Entity 2 announces no successor because the maximum is 2.
  arrivals->Set_next(Delay(Constant, 0.25, 0, 0));
  Sim.Trace_on();
  Run_captured(100);
  EXPECT_EQ(Trace_lines(),
            (std::vector<std::string>{"Starting simulation execution",
                                      "Time : " + R(0),
                                      "",
                                      "Time : " + R(0.1),
                                      "Entity 1 created",
                                      "Entity 2 due for creation at time " + R(0.2),
                                      "Entity 1 delayed until time " + R(0.35),
                                      "",
                                      "Time : " + R(0.2),
                                      "Entity 2 created",
                                      "Entity 2 delayed until time " + R(0.45),
                                      "",
                                      "Time : " + R(0.35),
                                      "Entity 1 destroyed",
                                      "",
                                      "Time : " + R(0.45),
                                      "Entity 2 destroyed",
                                      "",
                                      "Simulation terminated after time : " + R(0.45),
                                      "",
                                      "Simulation took 0 seconds to complete."}));
  EXPECT_EQ(arrivals->count, 2);
}

TEST_F(GenerationTest, LinesCausedByAUserProcedureComeBeforeItsOwn) {
  static DelayBlock* hold = nullptr;
  hold = Delay(Constant, 3, 0, 0);
  // The procedure runs the delay block itself, so entity 1 is re-timed from 1 to 4 and that line
  // is written inside the call. The procedure's own line is written after it returns.
  new Entity(1, User_procedure([] { hold->Execute(Sim.Current); }));
  Sim.Trace_on();
  Run_captured(10);
  EXPECT_TRUE(In_order(Trace_lines(), {"Entity 1 delayed until time " + R(4),
                                       "Entity 1 calls user defined procedure ", "Time : " + R(4),
                                       "Entity 1 destroyed"}));
}

TEST_F(GenerationTest, TwoRunsOfAModelGiveTheSameTrace) {
  std::vector<std::string> traces[2];
  for (auto& trace : traces) {
    Sim.Init();
    // Both passes must start from the same seed, or the uniform arrivals and normal service times
    // would differ.
    Random_seed = 0;
    Resource server(1);
    CreateBlock* arrivals = Create(Uniform, 0, 2, 0, 20);
    SeizeBlock* seize = Seize(server);
    DelayBlock* service = Delay(Normal, 1.5, 0.5, 0);
    arrivals->Set_next(seize);
    seize->Set_next(service);
    service->Set_next(Release(server));
    Sim.Trace_on();
    Run_captured(1000);
    trace = Trace_lines();
    // The model is taken down while server still exists, since the resource is local to this pass
    // and its blocks refer to it. The trace has been read before this point.
    Sim.Init();
  }
  // Guards against a match that proves nothing, such as two empty traces.
  EXPECT_GT(traces[0].size(), 100u);
  EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
