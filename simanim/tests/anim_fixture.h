#pragma once
// What the animation's tests share: the kernel's fixture (a fresh executive, the generator at its
// start, the clock standing still) with an empty world, the default lighting, the animation
// attached and the world clock on simulated time. Every object left in the world is freed after
// the test.
#include <string>
#include <vector>

#include "geometry/object3d.h"
#include "geometry/tests/geometry_test.h"
#include "sim/tests/sim_fixture.h"
#include "simanim/simanim.h"

// A point of the world.
struct Spot {
  double x, y, z;
};

class AnimTest : public SimTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A box from `low` to `high` with its reference point at `reference`. Coordinates of 0 and
  // above are read exactly (a negative one comes out 1/65536 short of its value).
  static object3d* Box(Spot low, Spot high, Spot reference);
  // A cube from the origin, its reference point at its centre.
  static object3d* Cube(double side) {
    return Box({0, 0, 0}, {side, side, side}, {side / 2, side / 2, side / 2});
  }
};

Spot Reference(const object3d& object);
// The object's reference point is at `at` within 2/65536 on every axis: a move by a negative
// amount comes out 1/65536 short in fixed point.
::testing::AssertionResult Stands_at(const object3d& object, Spot at);

// A block that keeps the picture of each arriving entity.
class PictureProbe : public Block {
 public:
  std::vector<object3d*> pictures;
  void Execute(Entity* entity) override {
    pictures.push_back(entity->Picture);
    entity->Set_block(next_block);
  }
};
