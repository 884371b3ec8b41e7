#pragma once
// The clock face: a dial with a long and a short hand that turn with the world clock, so that
// simulated time reads as a twelve-hour clock. The dial stands in a plane x = constant and faces
// +x; the hands lie 0.5 in front of it.
#include "geometry/object3d.h"

struct Clock_face {
  object3d* dial = nullptr;
  object3d* long_hand = nullptr;
  object3d* short_hand = nullptr;
};

// Builds the clock from clkface1.3d and clkhand.3d (twice) with the dial's centre at (x, y, z);
// each hand turns once per its period, starting at the angle of the present world time, and gets
// its starting shape back after every full turn, so that rounding never bends it.
void Init_clock(Clock_face& clock, Real x, Real y, Real z, Real long_period, Real short_period);
