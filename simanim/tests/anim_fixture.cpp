/*
 * Puts the animation's global state into a known condition around each test, and builds and
 * compares the pictures the tests use. SetUp runs the kernel's fixture first, then empties the
 * world and points the world clock at simulated time; TearDown frees what is left and takes the
 * clock away again. Box writes a model file and loads it, so a test picture passes through the
 * ordinary loader.
 */
#include "simanim/tests/anim_fixture.h"

#include <cmath>

#include "geometry/shading.h"
#include "geometry/timed_action.h"
#include "viewer/world.h"

void AnimTest::SetUp() {
  SimTest::SetUp();
  World_list = nullptr;
  Face_draw_list = nullptr;
  Clear_timed_actions();
  Reset_lighting();
  Attach_animation();
  World_clock = &Sim.Now;
}

void AnimTest::TearDown() {
  SimTest::TearDown();
  // The loop relies on Destroy taking the object out of World_list before it is deleted.
  while (object3d* object = World_list) {
    object->Destroy();
    delete object;
  }
  Clear_timed_actions();
  World_clock = nullptr;
  External_timing = false;
}

object3d* AnimTest::Box(Spot low, Spot high, Spot reference) {
  // The counter gives each box its own file: box1.3d, box2.3d and so on.
  static int made = 0;
  std::string name = "box" + std::to_string(++made) + ".3d";
  auto [x0, y0, z0] = low;
  auto [x1, y1, z1] = high;
  // Four corners at the low z, then four at the high z; the six faces number them from 1.
  Write_file(name, Model_text({{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                               {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
                              {{1, 1.0, {1, 4, 3, 2}}, {1, 1.0, {5, 6, 7, 8}},
                               {1, 1.0, {1, 2, 6, 5}}, {1, 1.0, {2, 3, 7, 6}},
                               {1, 1.0, {3, 4, 8, 7}}, {1, 1.0, {4, 1, 5, 8}}}));
  auto* box = new object3d;
  box->Load(name);
  box->Set_position(reference.x, reference.y, reference.z);
  return box;
}

Spot Reference(const object3d& object) {
  return {Fixed_to_real(object.reference.x), Fixed_to_real(object.reference.y),
          Fixed_to_real(object.reference.z)};
}

::testing::AssertionResult Stands_at(const object3d& object, Spot at) {
  Spot r = Reference(object);
  const double slack = 2.0 / Fixed_one;
  if (std::fabs(r.x - at.x) <= slack && std::fabs(r.y - at.y) <= slack &&
      std::fabs(r.z - at.z) <= slack)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << r.x << ", " << r.y << ", " << r.z
                                       << "), not (" << at.x << ", " << at.y << ", " << at.z
                                       << ")";
}
