#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "apps/steelworks/clock_face.h"
#include "apps/steelworks/gauge3d.h"
#include "apps/steelworks/tests/bay_fixture.h"
#include "geometry/timed_action.h"

namespace {

using Gauge = World_fixture;

Real Top(const gauge3d& gauge) { return Fixed_to_real(gauge.corners[2].z); }  // G3

TEST_F(Gauge, FilledPartFollowsTheValueBetweenItsMarks) {
  struct Case {
    Real value, height;
  };
  // The range of 1200 maps onto a height of 10: 1600 gives 600 / 1200 * 10 = 5, and 1100 gives 10
  // / 12. 900 and 2500 lie outside the range and are held at 0 and 10.
  for (Case c : {Case{1600, 5}, Case{900, 0}, Case{2500, 10}, Case{1100, 10.0 / 12}}) {
    // The gauge keeps a pointer to the value, so the variable must live as long as the gauge is
    // updated.
    Real value = c.value;
    gauge3d gauge;
    gauge.Init_gauge(&value, 1000, 2200, 10, 20, 0, 2, 10, 3, 1.0, 6, 1.0);
    EXPECT_DOUBLE_EQ(gauge.height, c.height) << c.value;
    EXPECT_NEAR(Top(gauge), c.height, 1e-4) << c.value;
    EXPECT_EQ(gauge.corners[5].z, gauge.corners[2].z);  // G6 moves with G3
  }
}

TEST_F(Gauge, StandsInItsPlaneFacingMinusY) {
  Real value = 1600;
  gauge3d gauge;
  gauge.Init_gauge(&value, 1000, 2200, 10, 20, 0, 2, 10, 3, 1.0, 6, 0.5);
  EXPECT_EQ(gauge.reference.x, 10 * Fixed_one);
  EXPECT_EQ(gauge.reference.y, 20 * Fixed_one);
  for (const Face* face : {&gauge.filled, &gauge.empty}) {
    EXPECT_EQ(face->normal.x, 0);
    EXPECT_EQ(face->normal.y, -Fixed_one);
    EXPECT_EQ(face->normal.z, 0);
  }
  EXPECT_EQ(gauge.filled.hue, 3);
  // A hue has sixteen palette entries: 6 * 16 is the start of hue 6, and a shade of 0.5 adds 8.
  EXPECT_EQ(gauge.empty.palette_index, 6 * 16 + 8);
  // The width of 2 is centred on x = 10, and the box takes in the empty part up to the full height
  // of 10.
  EXPECT_EQ(gauge.box_min.x, 9 * Fixed_one);
  EXPECT_EQ(gauge.box_max.x, 11 * Fixed_one);
  EXPECT_EQ(gauge.box_max.z, 10 * Fixed_one);
}

TEST_F(Gauge, UpdateMarksTheGaugeChangedOnlyWhenTheHeightChanges) {
  Real value = 1600;
  gauge3d gauge;
  gauge.Init_gauge(&value, 1000, 2200, 10, 20, 0, 2, 10, 3, 1.0, 6, 1.0);
  EXPECT_FALSE(gauge.changed);
  gauge.Update_gauge();
  EXPECT_FALSE(gauge.changed);
  // An update that finds the same height must leave a mark that is already set, or a redraw still
  // due would be lost.
  gauge.changed = true;
  gauge.Update_gauge();
  EXPECT_TRUE(gauge.changed);

  gauge.changed = false;
  value = 2200;
  gauge.Update_gauge();
  EXPECT_TRUE(gauge.changed);
  EXPECT_EQ(gauge.shown_height, 10);
  EXPECT_NEAR(Top(gauge), 10, 1e-4);
  gauge.changed = false;
  // 3000 is held at the top like 2200, so the height stays 10 and there is nothing to redraw.
  value = 3000;  // still full
  gauge.Update_gauge();
  EXPECT_FALSE(gauge.changed);
}

using Clock = World_fixture;

// The hand's angle in degrees, clockwise from twelve as seen from +x: its vertex farthest from
// its reference point gives the direction.
Real Hand_angle(const object3d* hand) {
  // Starting below zero lets the first vertex count even if it lies on the reference point.
  Real best = -1, angle = 0;
  for (const Vertex* v = hand->vertices; v; v = v->next) {
    Real dy = Fixed_to_real(v->y - hand->reference.y);
    Real dz = Fixed_to_real(v->z - hand->reference.z);
    if (dy * dy + dz * dz > best) {
      best = dy * dy + dz * dz;
      // With dy first, the angle is measured from +z, twelve o'clock, towards +y: a tip straight
      // out along +y gives 90.
      angle = std::atan2(dy, dz) * 180 / M_PI;
    }
  }
  return angle;
}

TEST_F(Clock, HandsStartAtTwelveInFrontOfTheDialAndTurnClockwise) {
  Clock_face clock;
  Init_clock(clock, -40, 55, 30, 3600, 43200);
  EXPECT_NEAR(Where(clock.dial).x, -40, 1e-4);
  EXPECT_NEAR(Fixed_to_real(clock.dial->box_max.x), -40, 1e-4);  // its face; the rim is behind
  for (const object3d* hand : {clock.long_hand, clock.short_hand}) {
    Place3 at = Where(hand);
    EXPECT_NEAR(at.x, -39.5, 1e-4);
    EXPECT_NEAR(at.y, 55, 1e-4);
    EXPECT_NEAR(at.z, 30, 1e-4);
    EXPECT_NEAR(Hand_angle(hand), 0, 0.01);
  }
  EXPECT_NEAR(Fixed_to_real(clock.long_hand->box_max.z), 37, 1e-3);
  // The short hand is 0.8 of the long one's 7, so its tip stands at 35.6.
  EXPECT_NEAR(Fixed_to_real(clock.short_hand->box_max.z), 30 + 7 * 0.8, 1e-3);

  // 900 is a quarter of 3600, hence 90 degrees, and 1/48 of 43200, hence 7.5.
  Sim.Now = 900;
  Run_timed_actions();
  EXPECT_NEAR(Hand_angle(clock.long_hand), 90, 0.05);  // a quarter past: towards +y
  EXPECT_NEAR(Hand_angle(clock.short_hand), 7.5, 0.05);
}

TEST_F(Clock, HandsStartAtThePresentTime) {
  Sim.Now = 3725.4;
  Clock_face clock;
  Init_clock(clock, -40, 55, 30, 3600, 43200);
  // 3725 is 125 seconds past the hour, at 360 / 3600 = 0.1 degree a second; the short hand stands
  // at about 31.04 degrees.
  EXPECT_NEAR(Hand_angle(clock.long_hand), 125 * 0.1, 0.05);
  EXPECT_NEAR(Hand_angle(clock.short_hand), 3725 * 360.0 / 43200, 0.05);
}

// The object's vertices in an order of their own (a copy lists them the other way round).
std::vector<std::array<Fixed, 3>> Shape(const object3d* object) {
  std::vector<std::array<Fixed, 3>> shape;
  for (const Vertex* v = object->vertices; v; v = v->next) shape.push_back({v->x, v->y, v->z});
  std::sort(shape.begin(), shape.end());
  return shape;
}

// Within its first turn a hand moves exactly as a timed rotation at its rate moves it (the
// pictures of the first hour stay as they were); after every full turn, in steps of any size, it
// has its starting shape again, where a timed rotation has rounded it out of shape.
TEST_F(Clock, HandsKeepTheirShapeAfterEveryFullTurn) {
  Clock_face clock;
  Init_clock(clock, -40, 55, 30, 3600, 43200);
  const auto start = Shape(clock.long_hand);
  const auto short_start = Shape(clock.short_hand);
  auto* rotated = new object3d;
  rotated->Copy(clock.long_hand);
  rotated->Timed_rotate_x_rate(-0.1, 0, Forever);
  for (int t = 1; t < 3600; ++t) {
    Sim.Now = t;
    Run_timed_actions();
    ASSERT_EQ(Shape(clock.long_hand), Shape(rotated)) << "at " << t;
  }
  Sim.Now = 3600;
  Run_timed_actions();
  EXPECT_EQ(Shape(clock.long_hand), start);
  EXPECT_NE(Shape(rotated), start);

  Real t = 3600;
  for (Real step : {1.0, 7.0, 0.25, 1024.0}) {
    for (int turn = 0; turn < 2; ++turn) {
      for (Real end = t + 3600; t < end;) {
        t += step;
        Sim.Now = t;
        Run_timed_actions();
      }
      Sim.Now = t = std::ceil(t / 3600) * 3600;  // a whole hour: the long hand at twelve
      Run_timed_actions();
      EXPECT_EQ(Shape(clock.long_hand), start) << "steps of " << step;
    }
  }
  Sim.Now = 43200 * 4;
  Run_timed_actions();
  EXPECT_EQ(Shape(clock.short_hand), short_start);
  EXPECT_EQ(Shape(clock.long_hand), start);
}

}  // namespace
