#pragma once
// The robot arm of the teleoperator demonstration: a base, a waist that turns about the vertical
// axis through the origin, a shoulder and an elbow that bend about horizontal axes turning with
// the waist, a box held at the end of the forearm, and a box on the floor that the arm can grab,
// carry and release.
#include "geometry/object3d.h"

struct Arm {
  object3d* held_box = nullptr;
  object3d* base = nullptr;
  object3d* waist = nullptr;
  object3d* shoulder = nullptr;
  object3d* elbow = nullptr;
  object3d* floor_box = nullptr;
  Real waist_angle = 0;  // the waist's total turn, degrees
};

extern Arm Robot;

// Loads the models and links the arm, in the started world with its light set.
void Build_arm();

// The arm's keys: w and W turn the waist, a and A bend the shoulder, e and E the elbow, by 5
// degrees; g grabs the floor box when the held box is near it and beeps otherwise; r releases
// it. True for those keys, false for any other.
bool Arm_key(char key);
