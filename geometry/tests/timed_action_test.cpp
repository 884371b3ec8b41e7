/*
 * Drives timed motions by hand: a test creates actions on an object, sets the clock and calls the
 * runner, then looks at what the object was asked to do. The fixture points the global clock at
 * its own variable, and the probe object notes the calls it receives together with the clock at
 * that instant. Together the tests pin down the final step, rounding to tenths of a degree, jumps
 * of zero duration, endless motions, cancelling and the order of the list.
 */
#include <gtest/gtest.h>

#include "geometry/object3d.h"
#include "geometry/tests/geometry_test.h"
#include "geometry/timed_action.h"
#include "platform/dos.h"

namespace {

// Records each motion the timed actions ask of it, with the clock at that moment.
class Probe : public object3d {
 public:
  struct Call {
    char what;  // 'x', 'y', 'z' for the rotations, 'X', 'Y', 'Z' for the rotations about a point
    Real angle;
    Real clock;
    Real px = 0, py = 0, pz = 0;
  };
  std::vector<Call> calls;
  // Sum of the translations so far, in Real units, so it is free of the rounding to Fixed.
  Real moved[3] = {0, 0, 0};

  Probe() { Init(); }
  // The rotations are noted but not passed on to object3d, so the probe's geometry does not turn;
  // Translate does both.
  void Rotate_x(Real a) override { calls.push_back({'x', a, *World_clock}); }
  void Rotate_y(Real a) override { calls.push_back({'y', a, *World_clock}); }
  void Rotate_z(Real a) override { calls.push_back({'z', a, *World_clock}); }
  void Rotate_x_about(Real a, Real px, Real py, Real pz) override {
    calls.push_back({'X', a, *World_clock, px, py, pz});
  }
  void Rotate_y_about(Real a, Real px, Real py, Real pz) override {
    calls.push_back({'Y', a, *World_clock, px, py, pz});
  }
  void Rotate_z_about(Real a, Real px, Real py, Real pz) override {
    calls.push_back({'Z', a, *World_clock, px, py, pz});
  }
  void Translate(Real dx, Real dy, Real dz) override {
    moved[0] += dx;
    moved[1] += dy;
    moved[2] += dz;
    object3d::Translate(dx, dy, dz);
  }
  Real Turned() const {
    Real total = 0;
    for (const Call& c : calls) total += c.angle;
    return total;
  }
};

class Timed_actions : public World_test {
 protected:
  void SetUp() override {
    World_test::SetUp();
    // The runner writes through this pointer during a final step, so now changes for a moment and
    // must be back at the set time afterwards.
    World_clock = &now;
  }
  void Run_at(Real time) {
    now = time;
    Run_timed_actions();
  }
  Real now = 0;
};

// 90 degrees over 10 units is 9 per unit. At 10.5 the action is past its finish, so it is stepped
// with the clock at 10 and turns the last 9; with the clock left at 10.5 it would turn 13.5 and
// overshoot.
TEST_F(Timed_actions, RotationFinishesExactlyAtItsEnd) {
  Probe probe;
  probe.Timed_rotate_z(90, 0, 10);
  for (int t = 1; t <= 9; ++t) {
    Run_at(t);
    ASSERT_EQ(probe.calls.size(), static_cast<std::size_t>(t));
    EXPECT_EQ(probe.calls.back().angle, 9);
  }
  Run_at(10.5);
  ASSERT_EQ(probe.calls.size(), 10u);
  EXPECT_EQ(probe.calls.back().angle, 9);
  EXPECT_EQ(probe.calls.back().clock, 10);  // the clock reads the finish during that step
  EXPECT_EQ(probe.Turned(), 90);
  EXPECT_EQ(now, 10.5);
  EXPECT_EQ(Timed_action_list, nullptr);
}

// At 0.04 degrees per unit, time 1 gives 0.04, which rounds to nothing, and last stays 0. Time 2
// gives 0.08, rounded to 0.1, and last moves by 0.1 / 0.04 = 2.5, ahead of the clock. Time 3 then
// has 0.5 units to show, too few, and time 4 has 1.5, enough for the next tenth.
TEST_F(Timed_actions, SlowRotationGathersTimeUntilATenthIsDue) {
  Probe probe;
  probe.Timed_rotate_x_rate(0.04, 0, 100);
  struct Step {
    Real time;
    std::size_t calls;
    Real last;
  } steps[] = {{1, 0, 0}, {2, 1, 2.5}, {3, 1, 2.5}, {4, 2, 5.0}};
  for (const Step& s : steps) {
    Run_at(s.time);
    EXPECT_EQ(probe.calls.size(), s.calls) << s.time;
    EXPECT_DOUBLE_EQ(Timed_action_list->last, s.last) << s.time;
  }
  for (const Probe::Call& c : probe.calls) EXPECT_DOUBLE_EQ(c.angle, 0.1);
}

TEST_F(Timed_actions, TranslationWhollyInThePastIsAppliedInOneCall) {
  Probe probe;
  Vertex v;
  probe.vertices = &v;
  // 10 over 5 units is 2 per unit; the first run comes after the finish, so one step covers the
  // whole span from 0 to 5.
  probe.Timed_translate(10, 0, 0, 0, 5);
  Run_at(7);
  EXPECT_EQ(probe.moved[0], 10);
  EXPECT_EQ(v.x, 10 * 65536);
  EXPECT_EQ(Timed_action_list, nullptr);
  // v is destroyed before probe, so the probe must not keep pointing at it.
  probe.vertices = nullptr;
}

TEST_F(Timed_actions, TranslationMovesWithTheClock) {
  Probe probe;
  // Active from 2 to 6: nothing at 1, one unit of motion at 3, three at 5. The run at 9 adds just
  // the unit up to 6, for a total of 4.
  probe.Timed_translate_rate(1, -2, 0.5, 2, 4);
  Run_at(1);
  EXPECT_EQ(probe.moved[0], 0);
  Run_at(3);
  EXPECT_EQ(probe.moved[0], 1);
  EXPECT_EQ(probe.moved[1], -2);
  EXPECT_EQ(probe.moved[2], 0.5);
  Run_at(5);
  EXPECT_EQ(probe.moved[0], 3);
  Run_at(9);
  EXPECT_EQ(probe.moved[0], 4);
  EXPECT_EQ(Timed_action_list, nullptr);
}

TEST_F(Timed_actions, MoveToAimsAtThePointFromWhereTheObjectIsWhenAsked) {
  Probe probe;
  probe.Set_position(1, 2, 3);
  // The offset is worked out in this call, from (1, 2, 3) to (5, 2, 1), which is (4, 0, -2). The
  // later Set_position does not alter it.
  probe.Timed_move_to(5, 2, 1, 0, 2);
  probe.Set_position(0, 0, 0);
  Run_at(3);
  EXPECT_EQ(probe.moved[0], 4);
  EXPECT_EQ(probe.moved[1], 0);
  EXPECT_EQ(probe.moved[2], -2);
}

TEST_F(Timed_actions, ActionWithAFutureStartWaits) {
  Probe probe;
  probe.Timed_rotate_y(10, 5, 1);
  Run_at(4.9);
  EXPECT_TRUE(probe.calls.empty());
  EXPECT_NE(Timed_action_list, nullptr);
}

TEST_F(Timed_actions, EndlessRotationTurnsForEver) {
  Probe probe;
  probe.Timed_rotate_y_rate(36, 0, Forever);
  // An endless action keeps the exact value Forever as its finish, so no run counts it as
  // finished.
  EXPECT_EQ(Timed_action_list->finish, Forever);
  for (int t = 1; t <= 100; ++t) Run_at(t);
  EXPECT_DOUBLE_EQ(probe.Turned(), 3600);  // one turn per 10 time units
  EXPECT_NE(Timed_action_list, nullptr);
}

// With a duration of 1, amounts and rates mean the same thing, and the run at 2 gives each action
// its one final step. The distinct angles 1 to 6 tie a call to the action that made it.
TEST_F(Timed_actions, EachKindMovesWithItsOwnOperation) {
  Probe probe;
  probe.Timed_rotate_x(1, 0, 1);
  probe.Timed_rotate_y(2, 0, 1);
  probe.Timed_rotate_z_rate(3, 0, 1);
  probe.Timed_rotate_x_about(4, 1, 2, 3, 0, 1);
  probe.Timed_rotate_y_about_rate(5, 4, 5, 6, 0, 1);
  probe.Timed_rotate_z_about(6, 7, 8, 9, 0, 1);
  Run_at(2);
  ASSERT_EQ(probe.calls.size(), 6u);
  // Newest first: the list is walked from its head.
  const char kinds[] = {'Z', 'Y', 'X', 'z', 'y', 'x'};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(probe.calls[i].what, kinds[i]);
    EXPECT_EQ(probe.calls[i].angle, 6 - i);
  }
  // One coordinate is sampled from each pivot: (7, 8, 9), (4, 5, 6) and (1, 2, 3).
  EXPECT_EQ(probe.calls[0].px, 7);
  EXPECT_EQ(probe.calls[1].py, 5);
  EXPECT_EQ(probe.calls[2].pz, 3);
}

// The cancelled action sits between two that stay, so the list must be joined up again around it.
TEST_F(Timed_actions, DoneCancelsOnlyTheObjectsOwnActions) {
  Probe kept, gone;
  kept.Timed_rotate_z(10, 0, 10);
  gone.Timed_rotate_z(10, 0, 10);
  kept.Timed_rotate_x(10, 0, 10);
  gone.Done();
  Run_at(1);
  EXPECT_TRUE(gone.calls.empty());
  EXPECT_EQ(kept.calls.size(), 2u);
}

TEST_F(Timed_actions, ChildrenFollowTheTimedMotionOfTheirParent) {
  object3d parent, child;
  parent.Init();
  child.Init();
  child.Set_position(5, 0, 0);
  parent.Add_child(&child);
  parent.Timed_rotate_z(90, 0, 1);
  parent.Timed_translate(0, 0, 2, 0, 1);
  Run_at(5);
  // The quarter turn about the parent's pivot takes (5, 0, 0) to (0, 5, 0), and the move adds 2
  // along z. The move runs first, being the newer action, but it lies along the turning axis, so
  // the order does not show.
  EXPECT_EQ(child.reference, At(0, 5, 2));
}

// A jump starting at 2 has last set to 1, so the run at 2 sees one unit of time and applies the
// full amount. The finish is not yet past, so the action stays until the run at 3, whose final
// step finds no time left and moves nothing.
TEST_F(Timed_actions, ZeroDurationJumpsAtTheStartAndARateOverNoTimeDoesNothing) {
  Probe probe;
  probe.Timed_translate(3, 0, 0, 2, 0);
  probe.Timed_rotate_z(45, 2, 0);
  probe.Timed_rotate_x_rate(10, 2, 0);
  probe.Timed_translate_rate(1, 1, 1, 2, 0);
  Run_at(1);
  EXPECT_EQ(probe.moved[0], 0);
  EXPECT_TRUE(probe.calls.empty());
  Run_at(2);
  EXPECT_EQ(probe.moved[0], 3);
  Run_at(3);
  EXPECT_EQ(probe.moved[0], 3);
  ASSERT_EQ(probe.calls.size(), 1u);
  EXPECT_EQ(probe.calls[0].what, 'z');
  EXPECT_EQ(probe.calls[0].angle, 45);
  EXPECT_EQ(Timed_action_list, nullptr);
}

TEST_F(Timed_actions, ClearEmptiesTheList) {
  Probe probe;
  probe.Timed_rotate_z(10, 0, 10);
  probe.Timed_translate(1, 0, 0, 0, 10);
  Clear_timed_actions();
  EXPECT_EQ(Timed_action_list, nullptr);
  Run_at(5);
  EXPECT_TRUE(probe.calls.empty());
}

// With an empty list the runner returns before it looks at the clock, and creating an action does
// not read the clock either.
TEST_F(Timed_actions, RunnerNeedsAClockOnlyWhenThereAreActions) {
  World_clock = nullptr;
  Run_timed_actions();
  Probe probe;
  probe.Timed_rotate_z(10, 0, 10);
  EXPECT_HALT_WITH(1, Run_timed_actions());
  EXPECT_EQ(Last_line("OUTPUT.LOG"), "Fatal Error ! - No world clock set for timed actions.");
}

TEST_F(Timed_actions, ScalingOverTimeStopsTheProgram) {
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*make)(object3d&);
    const char* message;
  } cases[] = {
      {[](object3d& o) { o.Timed_scale(2, 2, 2, 0, 1); }, "Timed Scale is not implemented yet !!"},
      {[](object3d& o) { o.Timed_scale_rate(2, 2, 2, 0, 1); },
       "Timed Scale is not implemented yet !!"},
      {[](object3d& o) { o.Timed_scale_about(2, 2, 2, 0, 0, 0, 0, 1); },
       "Timed Scale About is not implemented yet !!"},
      {[](object3d& o) { o.Timed_scale_about_rate(2, 2, 2, 0, 0, 0, 0, 1); },
       "Timed Scale About is not implemented yet !!"},
  };
  for (const Case& c : cases) {
    object3d object;
    object.Init();
    EXPECT_HALT_WITH(1, c.make(object));
    EXPECT_EQ(Last_line("OUTPUT.LOG"), c.message);
  }
}

}  // namespace
