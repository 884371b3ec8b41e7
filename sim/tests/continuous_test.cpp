// State variables and the four integration methods.
#include <cmath>
#include <string>
#include <vector>

#include "sim/tests/sim_fixture.h"

namespace {

StateVariable* y = nullptr;
std::vector<Real> times;
std::vector<Real> values;

void Growth() { y->Rate = y->Value; }
void Steady() { y->Rate = 2; }
void Sample() {
  times.push_back(Sim.Now);
  values.push_back(y ? y->Value : 0);
}

class ContinuousTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    times.clear();
    values.clear();
    Sim.Set_event_procedure(Sample);
  }
  void TearDown() override {
    delete y;
    y = nullptr;
    SimTest::TearDown();
  }
};

TEST_F(ContinuousTest, EulerWithAConstantRate) {
  y = new StateVariable(0);
  Sim.Set_method(0);
  Sim.Continuous(0.1, 0.1, 0, Steady);
  Run_captured(0.55);
  ASSERT_EQ(values.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(times[i], 0.1 * i, 1e-12);
    EXPECT_NEAR(values[i], 0.2 * i, 1e-12);
  }
}

TEST_F(ContinuousTest, OneStepOfExponentialGrowthByEachMethod) {
  struct Case {
    uint8_t method;
    Real value;
  };
  for (Case c : {Case{0, 1.1}, Case{1, 1.105}, Case{2, 1.1051708333333333},
                 Case{3, 1.1051709027777779}, Case{7, 1}}) {
    Sim.Init();
    delete y;
    y = new StateVariable(1);
    values.clear();
    Sim.Set_event_procedure(Sample);
    Sim.Set_method(c.method);
    Sim.Continuous(0.1, 0.1, 1, Growth);
    Run_captured(0.1);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_DOUBLE_EQ(values[1], c.value) << int(c.method);
  }
}

TEST_F(ContinuousTest, MersonDoublesItsStepUpToTheMaximum) {
  y = new StateVariable(0);
  Sim.Continuous(1, 0.001, 1, Steady);
  new Entity(0.01, nullptr);
  Run_captured(3.5);
  std::vector<Real> expected = {0, 0.01, 0.03, 0.07, 0.15, 0.31, 0.63, 1.27, 2.27, 3.27};
  ASSERT_EQ(times.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(times[i], expected[i], 1e-9);
  EXPECT_NEAR(values.back(), 2 * 3.27, 1e-9);
}

TEST_F(ContinuousTest, MersonWithToleranceZeroHalvesDownToTheMinimum) {
  y = new StateVariable(1);
  Sim.Continuous(0.4, 0.1, 0, Growth);
  Sim.Trace_on();
  Run_captured(1);
  ASSERT_GE(times.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(times[i], 0.1 * i, 1e-12);
  EXPECT_NEAR(values[1], std::exp(0.1), 1e-6);
  // The halved step ends at 0.1, before the 0.4 the cycle began with.
  EXPECT_TRUE(In_order(Trace_lines(), {"Time : " + R(0), "Time : " + R(0.1)}));
}

TEST_F(ContinuousTest, StepLimitsAreCheckedAndSwapped) {
  ::testing::internal::CaptureStdout();
  Sim.Continuous(0.1, 0.5, 0, Steady);
  EXPECT_EQ(
      ::testing::internal::GetCapturedStdout(),
      "WARNING! In simulation.Continuous min. step is larger than max. step. Values swopped\n");
  EXPECT_EQ(Sim.max_step, 0.5);
  EXPECT_EQ(Sim.min_step, 0.1);
  Sim.Continuous(0.5, 0, 0, Steady);
  EXPECT_EQ(Sim.min_step, 0.5);
  EXPECT_EXIT(Sim.Continuous(0, 0, 0, Steady), ::testing::ExitedWithCode(1), "");
}

TEST_F(ContinuousTest, WithoutStateVariablesTheDerivativesRunOncePerStep) {
  static int derivative_calls = 0;
  derivative_calls = 0;
  Sim.Continuous(0.25, 0.25, 0, [] { ++derivative_calls; });
  Run_captured(1);
  EXPECT_EQ(times.size(), 5u);
  EXPECT_EQ(derivative_calls, 4);
}

TEST_F(ContinuousTest, ACycleAtAnUnchangedTimeKeepsTheSampling) {
  // At 2.5 an entity makes another at the same time, so a zero-time cycle follows (the event
  // procedure runs only in the second); after it the steps go on from the limit of the last
  // integration.
  y = new StateVariable(0);
  Sim.Set_method(0);
  Sim.Continuous(1, 1, 0, Steady);
  new Entity(2.5, User_procedure([] { new Entity(Sim.Now, nullptr); }));
  Run_captured(5);
  std::vector<Real> expected = {0, 1, 2, 2.5, 3.5, 4.5};
  EXPECT_EQ(times, expected);
  EXPECT_DOUBLE_EQ(values.back(), 9);
}

TEST_F(ContinuousTest, ARepeatedStepStartsFromTheValuesAtItsStart) {
  // Euler from 1 with rate = Value crosses 1.5 at 0.5 of the step; the repeated step must take
  // its derivative at the start of the step again, not at the end of the rejected one.
  y = new StateVariable(1);
  Sim.Set_method(0);
  Sim.Continuous(1, 1, 0, Growth);
  LevelCrossingBlock* crossing = Level_crossing(y->Value, Upward, 1.5, 0.01);
  static std::vector<Real> at_release;
  at_release.clear();
  crossing->Set_next(User_procedure([] { at_release = {Sim.Now, y->Value}; }));
  new Entity(0, crossing);
  Run_captured(2);
  EXPECT_EQ(at_release, (std::vector<Real>{0.5, 1.5}));
}

}  // namespace
