/*
 * Builds a clock whose hands run by themselves once set up. Each hand is first turned to the angle
 * for the present world time and then given an endless rotation at a constant rate, so no later
 * call has to keep it up to date.
 */
#include "apps/steelworks/clock_face.h"

#include <cmath>

#include "geometry/timed_action.h"
#include "viewer/world.h"

namespace {

// The hand's angle at the present time: clockwise seen from the front, whole time units of the
// period taken as whole numbers.
Real Start_angle(Real period) {
  // With a period of 3600 at time 4500 the remainder is 900, a quarter turn, which gives -90
  // degrees. The period must round to at least 1, since it is the divisor.
  long elapsed = std::lround(World_time()) % std::lround(period);
  return -360 / period * static_cast<Real>(elapsed);
}

object3d* Load_hand() {
  auto* hand = new object3d;
  hand->Load("clkhand.3d");
  hand->Set_position(0, 0, 0);
  return hand;
}

}  // namespace

void Init_clock(Clock_face& clock, Real x, Real y, Real z, Real long_period, Real short_period) {
  clock.dial = new object3d;
  clock.dial->Load("clkface1.3d");
  clock.dial->Set_position(0, 0, 0);
  clock.dial->Rotate_z(-90);
  clock.long_hand = Load_hand();
  clock.long_hand->Translate(0.5, 0, 0);
  clock.long_hand->Rotate_x(Start_angle(long_period));
  clock.short_hand = Load_hand();
  clock.short_hand->Scale(1, 1, 0.8);
  clock.short_hand->Translate(0.5, 0, 0);
  clock.short_hand->Rotate_x(Start_angle(short_period));
  // The hands are attached while all parts are still at the origin, so that moving the dial
  // carries them along.
  clock.dial->Add_child(clock.long_hand);
  clock.dial->Add_child(clock.short_hand);
  clock.dial->Move_to(x, y, z);
  clock.long_hand->Timed_rotate_x_rate(-360 / long_period, World_time(), Forever);
  clock.short_hand->Timed_rotate_x_rate(-360 / short_period, World_time(), Forever);
}
