// The level crossing and the state-event check.
#include <cmath>
#include <string>
#include <vector>

#include "sim/tests/sim_fixture.h"

namespace {

Real rate = 0;
StateVariable* tank = nullptr;

class CrossingTest : public SimTest {
 protected:
  ProbeBlock* released = nullptr;
  LevelCrossingBlock* crossing = nullptr;
  // A level with a constant rate, Euler steps of 1, watched by one block.
  void Watch(Real start, Real slope, uint8_t direction, Real level, Real tolerance,
             int waiting = 1) {
    tank = new StateVariable(start);
    rate = slope;
    Sim.Set_method(0);
    Sim.Continuous(1, 1, 0, [] { tank->Rate = rate; });
    crossing = Level_crossing(tank->Value, direction, level, tolerance);
    released = Probe();
    crossing->Set_next(released);
    for (int i = 0; i < waiting; ++i) new Entity(0, crossing);
  }
  void TearDown() override {
    delete tank;
    tank = nullptr;
    SimTest::TearDown();
  }
};

TEST_F(CrossingTest, ReleaseTimes) {
  struct Case {
    Real start, slope;
    uint8_t direction;
    Real level, tolerance;
    Real released_at;  // Never: not released
  };
  for (Case c : {
           Case{4.8, 0.5, Upward, 5, 0.1, 1},    // 5.3 is within the band of 0.5: now
           Case{4.0, 2.0, Upward, 5, 0.1, 0.5},  // 6.0 is not: back to the crossing at 5
           Case{6.0, -2.0, Downward, 5, 0.1, 0.5}, Case{6.0, -2.0, Either_way, 5, 0.1, 0.5},
           Case{4.0, 2.0, Either_way, 5, 0.1, 0.5},
           Case{4.0, 2.0, Downward, 5, 0.1, Never},  // the wrong way
           Case{6.0, -2.0, Upward, 5, 0.1, Never},
           Case{-1.0, 2.0, Upward, 0, 0.1, 0.5},  // level 0: a band of 0, still on the level
           Case{4.0, 2.0, Upward, 5, 0, 0.5},     // tolerance 0
           Case{4.0, 0.5, Upward, 5, 0.1, 2},     // reaching the level is crossing it
       }) {
    Sim.Init();
    delete tank;
    Watch(c.start, c.slope, c.direction, c.level, c.tolerance);
    Run_captured(3.5);
    if (c.released_at == Never) {
      EXPECT_TRUE(released->arrivals.empty()) << c.start << " " << int(c.direction);
      EXPECT_EQ(crossing->queue->length, 1);
    } else {
      ASSERT_EQ(released->arrivals.size(), 1u) << c.start << " " << int(c.direction);
      EXPECT_DOUBLE_EQ(released->arrivals[0].time, c.released_at) << c.start;
    }
  }
}

TEST_F(CrossingTest, TheStepBackIsTracedAtTheCrossingTime) {
  Watch(4.0, 2.0, Upward, 5, 0.1);
  Sim.Trace_on();
  Run_captured(1.5);
  std::vector<std::string> trace = Trace_lines();
  EXPECT_TRUE(In_order(trace, {"Entity 1 joins queue for level crossing", "Queuelength = " + R(1),
                               "", "Level crossed - Entity 1 released ", "Queuelength = " + R(0),
                               "Time : " + R(0.5), "Entity 1 destroyed", "Time : " + R(1.5)}));
  EXPECT_EQ(Count(trace, "Time : " + R(1)), 0);
}

TEST_F(CrossingTest, AnEmptyQueueNeverMovesTimeBack) {
  Watch(4.0, 2.0, Upward, 5, 0.1, 0);
  Sim.Trace_on();
  Run_captured(2);
  EXPECT_TRUE(In_order(Trace_lines(), {"Time : " + R(0), "Time : " + R(1), "Time : " + R(2)}));
  EXPECT_EQ(Count(Trace_lines(), "Time : " + R(0.5)), 0);
}

TEST_F(CrossingTest, EachCrossingReleasesOneEntity) {
  // The level rises through 5 at 5, the released entity turns it down for 2, then up again: it
  // crosses 5 upward a second time at 9.
  Watch(0, 1, Upward, 5, 0.1, 2);
  UserProcedureBlock* down = User_procedure([] { rate = -1; });
  DelayBlock* hold = Delay(Constant, 2, 0, 0);
  UserProcedureBlock* up = User_procedure([] { rate = 1; });
  released->Set_next(down);
  down->Set_next(hold);
  hold->Set_next(up);
  Sim.Trace_on();
  Run_captured(12);
  ASSERT_EQ(released->arrivals.size(), 2u);
  EXPECT_DOUBLE_EQ(released->arrivals[0].time, 5);
  EXPECT_DOUBLE_EQ(released->arrivals[1].time, 9);
  EXPECT_TRUE(
      In_order(Trace_lines(), {"Level crossed - Entity 2 released ", "Queuelength = " + R(1),
                               "Level crossed - Entity 1 released ", "Queuelength = " + R(0)}));
}

TEST_F(CrossingTest, ALandingShortOfTheLevelWithinTheBandIsTheCrossing) {
  // y = t^2 / 2 (exact under Runge-Kutta) crosses 1.5 at the square root of 3. From the step to
  // 2 the estimate is 1.5, where y is 1.125: short of the level, speeding up towards it.
  struct Case {
    Real tolerance;
    Real released_at;
    Real within;
  };
  for (Case c : {Case{0.3, 1.5, 0}, Case{0.01, std::sqrt(3), 0.015}, Case{0, std::sqrt(3), 1e-8}}) {
    Sim.Init();
    delete tank;
    tank = new StateVariable(0);
    Sim.Set_method(2);
    Sim.Continuous(2, 2, 0, [] { tank->Rate = Sim.Now; });
    crossing = Level_crossing(tank->Value, Upward, 1.5, c.tolerance);
    released = Probe();
    crossing->Set_next(released);
    new Entity(0, crossing);
    Run_captured(5);
    ASSERT_EQ(released->arrivals.size(), 1u) << c.tolerance;
    EXPECT_NEAR(released->arrivals[0].time, c.released_at, c.within) << c.tolerance;
  }
}

TEST_F(CrossingTest, AVariableThatNeverComesWithinTheBandStopsSteppingBack) {
  // Whatever the step, Heun's method lands this variable on 2: each estimate of the crossing of 1
  // halves the step again, and never comes within the band.
  tank = new StateVariable(0);
  Sim.Set_method(1);
  Sim.Continuous(1, 1, 0, [] { tank->Rate = Sim.Now > 0 ? 4 / Sim.Now : 0; });
  crossing = Level_crossing(tank->Value, Upward, 1, 0.1);
  released = Probe();
  crossing->Set_next(released);
  new Entity(0, crossing);
  Run_captured(3);
  ASSERT_EQ(released->arrivals.size(), 1u);
  EXPECT_GT(released->arrivals[0].time, 0);
  EXPECT_LT(released->arrivals[0].time, 1e-20);
}

}  // namespace
