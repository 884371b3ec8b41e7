/*
 * Drives the robot arm by its keys and reads the outcome from the reference points of joints and
 * boxes, the waist angle and the tones the harness records. The arm lives in the global Robot, so
 * the set-up builds it anew for each test, following the demonstration's own start-up. Most keys
 * go straight to Arm_key; only the last test sends some through the viewer's Handle_key.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/teleop/arm.h"
#include "geometry/shading.h"
#include "platform/host/harness.h"
#include "testing/files.h"
#include "viewer/camera.h"
#include "viewer/world.h"

namespace {

namespace fs = std::filesystem;

struct Place {
  Real x, y, z;
};

Place Where(const object3d* object) {
  return {Fixed_to_real(object->reference.x), Fixed_to_real(object->reference.y),
          Fixed_to_real(object->reference.z)};
}

// The teleop start-up, up to the first frame, in a folder holding the arm's models.
class Arm_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The models are loaded by bare name, so they are copied into the current folder before
    // Build_arm runs.
    fs::path models = Source_path("../../models");
    for (const char* name : {"box.3d", "base.3d", "waist.3d", "shoulder.3d", "elbow.3d"}) {
      fs::copy_file(models / name, name);
    }

    harness::Power_on();
    // Typed ahead for the banner and taken out by Handle_key at the end, so that a test's own
    // Handle_key calls meet only the keys it typed. The arm does not answer to x, so it stays
    // unmoved.
    harness::Type("x");
    Start_world();
    Set_ambient(0.5);
    Set_light(0.75, 0, -1, -0.75);
    Build_arm();
    Set_viewpoint(600, 5, 25, 0, 0, 0);
    Set_key_handler(Arm_key);
    Handle_key();  // the banner's key
  }

  // Bypasses the keyboard, and fails on any key the arm does not accept.
  static void Keys(const std::string& keys) {
    for (char key : keys) EXPECT_TRUE(Arm_key(key)) << key;
  }

  static void Expect_near(Place a, Place b, Real tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }
};

TEST_F(Arm_test, ModelsPutTheJointsWhereTheArmTurns) {
  Expect_near(Where(Robot.held_box), {-2.5, 28.3, 17.5}, 1e-4);
  Expect_near(Where(Robot.floor_box), {15, 15, 0.5}, 1e-4);
  EXPECT_EQ(Robot.waist->reference.x, 0);
  EXPECT_EQ(Robot.waist->reference.y, 0);
  Expect_near(Where(Robot.shoulder), {-2.5, 0, 20}, 1e-4);
  Expect_near(Where(Robot.elbow), {-2.5, 15, 23}, 1e-4);
  // The held box sits between the gripper's fingers at the end of the forearm.
  const Point3& h = Robot.held_box->reference;
  const object3d& forearm = *Robot.elbow;
  EXPECT_LT(forearm.box_min.y, h.y);
  EXPECT_GT(forearm.box_max.y, h.y);
  EXPECT_LT(forearm.box_min.z, h.z);
  EXPECT_GT(forearm.box_max.z, h.z);
}

TEST_F(Arm_test, AFullTurnOfTheWaistBringsTheArmBack) {
  Place start = Where(Robot.held_box);
  // 72 turns of 5 degrees make 360. The angle adds up exactly, while the position is given 0.05
  // for the rounding of 72 rotations.
  Keys(std::string(72, 'w'));
  EXPECT_EQ(Robot.waist_angle, 360);
  Expect_near(Where(Robot.held_box), start, 0.05);
}

TEST_F(Arm_test, JointsBendAboutAxesThatTurnWithTheWaist) {
  Keys(std::string(18, 'w'));  // the arm now reaches along -x, in the plane y = -2.5
  Place turned = Where(Robot.held_box);
  EXPECT_NEAR(turned.y, -2.5, 0.05);
  Keys("a");
  Place lifted = Where(Robot.held_box);
  // Staying in the plane shows that the bend axis turned with the waist. About the world's x axis,
  // the box, 2.5 below the shoulder, would shift in y by about 2.5 * sin 5 = 0.2.
  EXPECT_NEAR(lifted.y, turned.y, 0.01);
  EXPECT_GT(lifted.z, turned.z + 1);
  Keys("EE");
  Place bent = Where(Robot.held_box);
  EXPECT_NEAR(bent.y, turned.y, 0.01);
  EXPECT_LT(bent.z, lifted.z - 0.5);
}

TEST_F(Arm_test, GrabNeedsTheBoxesWithinTwoUnitsOnEveryAxis) {
  const Point3 h = Robot.held_box->reference;
  // The limit is strict: 1.9 on all three axes grabs, while exactly 2 on a single axis is refused.
  const Fixed near = Real_to_fixed(1.9);
  const Fixed two = 2 * Fixed_one;
  const struct {
    Point3 offset;
    bool grabbed;
  } cases[] = {
      {{near, near, near}, true},  {{-near, -near, -near}, true}, {{two, 0, 0}, false},
      {{0, -two, 0}, false},       {{0, 0, two}, false},          {{near, near, two + 1}, false},
  };
  for (const auto& c : cases) {
    // Lets go of what the case before may have grabbed, so that children tells of this case alone.
    Robot.held_box->Remove_child(Robot.floor_box);
    Robot.floor_box->reference = {h.x + c.offset.x, h.y + c.offset.y, h.z + c.offset.z};
    // The harness keeps earlier tones, so each case compares counts.
    size_t tones = harness::Tones_started().size();
    Keys("g");
    EXPECT_EQ(Robot.held_box->children != nullptr, c.grabbed);
    if (c.grabbed) {
      EXPECT_EQ(harness::Tones_started().size(), tones);
    } else {
      ASSERT_EQ(harness::Tones_started().size(), tones + 1);
      EXPECT_EQ(harness::Tones_started().back(), 220);
    }
    EXPECT_EQ(harness::Speaker_hertz(), 0);
  }
}

TEST_F(Arm_test, TheArmReachesGrabsCarriesAndReleasesTheFloorBox) {
  Keys("g");
  EXPECT_EQ(harness::Tones_started(), std::vector<uint16_t>{220});
  // Turns the waist by -50 degrees, the shoulder by -40 and the elbow by 5. That brings the held
  // box to about (14.6, 15.5, 0.5), within 2 of the floor box at (15, 15, 0.5) on every axis.
  Keys(std::string(10, 'W') + std::string(8, 'A') + "e");
  Keys("g");
  ASSERT_NE(Robot.held_box->children, nullptr);
  EXPECT_EQ(Robot.held_box->children->child, Robot.floor_box);
  EXPECT_EQ(harness::Tones_started().size(), 1u);

  Place grabbed = Where(Robot.floor_box);
  Keys("aaaawww");
  Place carried = Where(Robot.floor_box);
  EXPECT_GT(carried.z, grabbed.z + 3);
  Keys("r");
  Keys("AAww");
  // The arm has moved since the release; the box must not have followed.
  Expect_near(Where(Robot.floor_box), carried, 1e-9);
  Keys("rr");  // nothing held: nothing changes
  Expect_near(Where(Robot.floor_box), carried, 1e-9);
}

TEST_F(Arm_test, OnlyTheArmKeysAreTheArms) {
  for (char key : std::string("xqpsfG1 ")) EXPECT_FALSE(Arm_key(key)) << key;
  Place start = Where(Robot.held_box);
  harness::Type("s4");  // the viewer's own keys never reach the arm
  EXPECT_TRUE(Handle_key());
  EXPECT_TRUE(Handle_key());
  Expect_near(Where(Robot.held_box), start, 0);
  EXPECT_EQ(Robot.waist_angle, 0);
}

}  // namespace
