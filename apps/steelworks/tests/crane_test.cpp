#include <gtest/gtest.h>

#include <string>

#include "apps/steelworks/bay.h"
#include "apps/steelworks/crane.h"
#include "apps/steelworks/pit.h"
#include "apps/steelworks/tests/bay_fixture.h"
#include "apps/steelworks/works.h"
#include "geometry/view.h"

namespace {

struct State {
  bool requested, moving, hook_down;
  int16_t current;
  Place3 body, hook;
};

class Crane_test : public Bay_fixture {
 protected:
  // The crane's state as it stands at `time`, before anything else happens then.
  static void Record(Real time, const Crane& crane, State& state) {
    // Crane and state are captured by reference, so both must outlive the run that fills them in.
    At(time, [&crane, &state] {
      state = {crane.requested, crane.moving, crane.hook_down, crane.current, Where(crane.body),
               Where(crane.hook_cable)};
    });
  }

  // An ingot that waits at the terminal for a crane, holding the terminal's unit.
  static Entity* Waiting_at(int16_t terminal, int16_t destination, bool holds_unit = true) {
    // The record's pit, 1, need not match the destination: the crane takes its goal from the
    // terminal. Without the unit, the crane's release at the lift fails, which one test wants.
    Entity* ingot = Ingot(1, 1);
    Terminals[terminal]->waiting = ingot;
    Terminals[terminal]->destination = destination;
    if (holds_unit) Terminals[terminal]->resource->Seize_unit(ingot);
    return ingot;
  }
};

// The order at 0 is followed by a wait of 20, the hook going down from 20 to 40 and up from 40 to
// 60. At 30 and at 50 it is therefore half way between 30 and 20, at 25.
TEST_F(Crane_test, AnEmptyRouteLowersTheHookTwentyLaterWithoutMoving) {
  Crane& crane = *Cranes[1];
  At(0, [&] { crane.Set_route(1); });
  State before, lowering, raising, after;
  Record(19.5, crane, before);
  Record(30, crane, lowering);
  Record(50, crane, raising);
  Record(70, crane, after);
  Run_until(100);

  EXPECT_TRUE(before.moving);
  EXPECT_FALSE(before.hook_down);
  EXPECT_TRUE(lowering.hook_down);
  EXPECT_NEAR(lowering.hook.z, 25, 1e-3);  // half way down
  EXPECT_FALSE(raising.hook_down);
  EXPECT_NEAR(raising.hook.z, 25, 1e-3);
  for (const State& s : {before, lowering, raising, after}) {
    EXPECT_EQ(s.current, 1);
    EXPECT_NEAR(s.body.x, 20, 1e-4);
    EXPECT_NEAR(s.body.y, 35, 1e-4);
  }
  EXPECT_FALSE(after.moving || after.hook_down || after.requested);
  EXPECT_NEAR(after.hook.z, 30, 1e-3);
  EXPECT_TRUE(crane.Idle());
  EXPECT_FALSE(Terminals[1]->free);  // it stays reserved while the crane stands there
}

// The legs end at 30 and 60, the hook is down at 80 and up at 100. Snapshots are taken half a unit
// after each change, so that they do not depend on the order of events at the same moment.
TEST_F(Crane_test, TwoLegsThenALiftMakeTheCraneReadyToLeaveAfterAHundred) {
  Crane& crane = *Cranes[1];
  Entity* ingot = Waiting_at(Mill_point, Charging_point);
  const Place3 lying = Where(ingot->Picture);
  At(0, [&] { crane.Set_route(Mill_point); });  // by 22 (20, 55) to 21 (0, 55)
  State leg1, leg2, lift, ready;
  Record(30.5, crane, leg1);
  Record(60.5, crane, leg2);
  Record(80.5, crane, lift);
  Place3 carried{};
  At(99.5, [&] { carried = Where(ingot->Picture); });
  Record(100.5, crane, ready);
  Run_until(101);

  EXPECT_EQ(leg1.current, 22);
  EXPECT_TRUE(leg1.moving);
  // Half a unit into the second leg, the crane has covered 0.5/30 of the 20 from terminal 22 to
  // the mill point.
  EXPECT_NEAR(leg1.body.x, 20 - 20 * 0.5 / 30, 1e-3);
  EXPECT_EQ(leg2.current, Mill_point);
  EXPECT_FALSE(leg2.moving);
  EXPECT_TRUE(leg2.hook_down);
  EXPECT_FALSE(lift.hook_down);
  EXPECT_EQ(crane.load, ingot);
  EXPECT_TRUE(ready.moving);  // set off at 100 for the load's destination
  EXPECT_EQ(crane.pending, Charging_point);
  EXPECT_EQ(Terminals[Mill_point]->waiting, nullptr);
  EXPECT_EQ(Terminals[Mill_point]->resource->in_use, 0);
  EXPECT_TRUE(Terminals[1]->free);
  EXPECT_FALSE(Terminals[22]->free);  // reserved up to the charging point
  EXPECT_FALSE(Terminals[32]->free);
  EXPECT_FALSE(Terminals[Charging_point]->free);
  // Lifted as it lay: not turned, only raised by the hook.
  EXPECT_NEAR(carried.x, lying.x, 1e-3);
  EXPECT_NEAR(carried.y, lying.y, 1e-3);
  // The hook rises 10 in 20, so 19.5 after the lift at 80 the ingot is 9.75 higher.
  EXPECT_NEAR(carried.z, lying.z + 10 * 19.5 / 20, 1e-3);
  // A box still 7 long in x shows that the ingot has not been turned.
  EXPECT_NEAR(Fixed_to_real(ingot->Picture->box_max.x - ingot->Picture->box_min.x), 7, 1e-3);
}

// The comparison is exact, in fixed point: rounding errors gathered over twelve legs of 30 must
// not remain in the vertices once the crane has arrived.
TEST_F(Crane_test, ArrivalPutsTheCraneExactlyAtTheTerminalInItsRestShape) {
  Crane& crane = *Cranes[1];
  At(0, [&] { crane.Set_route(Charging_point); });
  Run_until(361);  // twelve legs
  ASSERT_EQ(crane.current, Charging_point);
  const Fixed dx = 240 * Fixed_one, dy = 55 * Fixed_one, dz = 30 * Fixed_one;
  for (auto [object, rest] : {std::pair{crane.body, Crane_template},
                              std::pair{crane.upper_cable, Cable_template}}) {
    // The object and its template are walked in step, vertex by vertex, each expected at the
    // template's place plus the terminal's position.
    for (Vertex *v = object->vertices, *r = rest->vertices; v && r; v = v->next, r = r->next) {
      EXPECT_EQ(v->x, r->x + dx);
      EXPECT_EQ(v->y, r->y + dy);
      EXPECT_EQ(v->z, r->z + dz);
    }
  }
}

// A coordinate as large as the model reader takes (32767) lies at the end of the fixed-point
// range: the terminal's offset wraps round, as every sum of the object model does.
TEST_F(Crane_test, SnappingALargeCoordinateWrapsRound) {
  Crane& crane = *Cranes[1];
  Cable_template->vertices->z = Real_to_fixed(32767);
  crane.Snap_to_terminal();
  EXPECT_EQ(crane.hook_cable->vertices->z, Wrap_add(Real_to_fixed(32767), 30 * Fixed_one));
  EXPECT_LT(crane.hook_cable->vertices->z, 0);
}

// The frame projects again only the objects marked changed while the eye stands still: a crane
// snapped to its terminal is shown where it now stands, not where its last step left it.
TEST_F(Crane_test, SnappingMarksTheCraneChanged) {
  Crane& crane = *Cranes[1];
  for (object3d* object : {crane.body, crane.upper_cable, crane.hook_cable}) object->changed = false;
  crane.Snap_to_terminal();
  for (object3d* object : {crane.body, crane.upper_cable, crane.hook_cable}) {
    EXPECT_TRUE(object->changed);
  }
}

// Crane 1 needs 22 and 21 while crane 2 stands on 21. Crane 2 frees a terminal only on reaching
// the next one, so 22 comes free at 360 and crane 1 is checked just before and just after that.
TEST_F(Crane_test, ARouteThroughTheOtherCranesTerminalWaitsForIt) {
  Crane& one = *Cranes[1];
  Crane& two = *Cranes[2];
  At(0, [&] { two.Set_route(Mill_point); });    // 23, 22, 21: there at 90, idle from 130
  At(200, [&] { one.Set_route(Mill_point); });  // 22, 21
  State waiting, still_waiting, started;
  Record(250, one, waiting);
  bool runway_free = false;
  // Were 22 held by the waiting crane, crane 2 could not leave 21 and neither would ever move.
  At(250, [&] { runway_free = Terminals[22]->free; });
  At(300, [&] { two.Set_route(Charging_point); });  // leaves 21 at 330 and 22 at 360
  Record(359.5, one, still_waiting);
  Record(360.5, one, started);
  Run_until(361);

  EXPECT_TRUE(waiting.requested);
  EXPECT_FALSE(waiting.moving);
  EXPECT_TRUE(runway_free);  // not reserved while the crane waits
  EXPECT_FALSE(still_waiting.moving);
  EXPECT_TRUE(started.moving);
  EXPECT_EQ(two.current, 23);
}

// Twelve legs end at 360 and the hook is down at 380, when the ingot is lifted; a quarter of a
// unit later the hook has risen 10 * 0.25 / 20 = 0.125.
TEST_F(Crane_test, LiftingAtTheChargingPointTurnsTheIngotUprightUnderTheHook) {
  Crane& crane = *Cranes[1];
  Entity* ingot = Waiting_at(Charging_point, 5);
  At(0, [&] { crane.Set_route(Charging_point); });
  State lifted;
  Record(380.5, crane, lifted);
  Place3 at_lift{};
  Fixed low = 0, high = 0;
  At(380.25, [&] {
    at_lift = Where(ingot->Picture);
    low = ingot->Picture->box_min.z;
    high = ingot->Picture->box_max.z;
  });
  Run_until(381);

  EXPECT_EQ(crane.load, ingot);
  // Standing on its end under the hook: 7 high from 2.5 (the hook has started up by 0.125).
  EXPECT_NEAR(at_lift.x, 240, 1e-3);
  EXPECT_NEAR(at_lift.y, 55, 1e-3);
  EXPECT_NEAR(at_lift.z, 2.5 + 0.125, 1e-3);
  EXPECT_NEAR(Fixed_to_real(high - low), 7, 1e-3);
  // The ingot is 1 wide in x once upright, where lying it was 7 long.
  EXPECT_NEAR(Fixed_to_real(ingot->Picture->box_max.x - ingot->Picture->box_min.x), 1, 1e-3);
}

TEST_F(Crane_test, ALoadPutDownWithoutABlockIsLostAndAFailedReleaseIsReported) {
  Crane& crane = *Cranes[1];
  // The ingot waits without holding the terminal's unit, so releasing it at the lift must give the
  // error line; the crane still carries the load on.
  Entity* ingot = Waiting_at(Mill_point, Charging_point, false);
  object3d* picture = ingot->Picture;
  picture->Move_to(0, 55, 2.5);
  At(0, [&] { crane.Set_route(Mill_point); });
  bool gone = false;
  At(481, [&] {
    gone = true;
    // Only addresses are compared, since the ingot may already have been deleted by this time.
    for (Entity* e = Sim.active; e; e = e->next) gone = gone && e != ingot;
  });
  std::string out = Run_until(482);
  EXPECT_NE(out.find("Error releasing terminal 21\r\n"), std::string::npos) << out;
  // Twelve legs from 100, the hook down at 480: the charging point has no block.
  EXPECT_NE(out.find("Entity gets lost at terminal 18\r\n"), std::string::npos) << out;
  EXPECT_TRUE(gone);
  EXPECT_EQ(crane.load, nullptr);
  EXPECT_NEAR(Where(picture).x, 240, 1e-3);  // the picture stays where it was put down
}

}  // namespace
