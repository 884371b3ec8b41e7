// The animated resource: the pictures at a unit's place follow its state.
#include "simanim/tests/anim_fixture.h"

namespace {

using Resource3dTest = AnimTest;

struct Call {
  const char* what;
  object3d* idle;
  object3d* busy;
};
std::vector<Call> calls;
void Seized(object3d* idle, object3d* busy) { calls.push_back({"seize", idle, busy}); }
void Released(object3d* idle, object3d* busy) { calls.push_back({"release", idle, busy}); }

TEST_F(Resource3dTest, SeizingSwapsThePicturesAndReleasingSwapsThemBack) {
  calls.clear();
  Resource3d machine(1);
  object3d* idle = Cube(2);
  object3d* busy = Cube(4);
  machine.Add_place(10, 20, 3, idle, busy);
  machine.Set_seize_procedure(Seized);
  machine.Set_release_procedure(Released);
  EXPECT_EQ(idle->reference, At(10, 20, 3));
  EXPECT_EQ(busy->reference, At(10, 20, 3));
  EXPECT_TRUE(idle->visible);
  EXPECT_FALSE(busy->visible);
  EXPECT_EQ(machine.places->free, 0);

  auto* holder = new Entity(Never, nullptr);
  ASSERT_TRUE(machine.Seize_unit(holder));
  EXPECT_FALSE(idle->visible);
  EXPECT_TRUE(busy->visible);
  EXPECT_EQ(machine.in_use, 1);
  EXPECT_FALSE(machine.Seize_unit(holder));  // no unit left

  ASSERT_TRUE(machine.Release_unit(holder));
  EXPECT_TRUE(idle->visible);
  EXPECT_FALSE(busy->visible);
  EXPECT_EQ(machine.in_use, 0);
  EXPECT_FALSE(machine.Release_unit(holder));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_STREQ(calls[0].what, "seize");
  EXPECT_EQ(calls[0].idle, idle);
  EXPECT_EQ(calls[0].busy, busy);
  EXPECT_STREQ(calls[1].what, "release");
}

TEST_F(Resource3dTest, APlaceLosesItsUnitAndGetsOneBack) {
  Resource3d booth(1);
  object3d* spray = Cube(2);
  booth.Add_place(0, 0, 0, nullptr, spray);  // no idle picture: nothing shows while it is idle
  EXPECT_FALSE(spray->visible);
  auto* holder = new Entity(Never, nullptr);
  ASSERT_TRUE(booth.Seize_unit(holder));
  EXPECT_TRUE(spray->visible);

  // A decrease while the unit is busy is owed; the release then removes the unit and hides its
  // place's pictures.
  booth.Remove_unit();
  EXPECT_EQ(booth.capacity, 1);
  EXPECT_EQ(booth.pending_removals, 1);
  ASSERT_TRUE(booth.Release_unit(holder));
  EXPECT_EQ(booth.capacity, 0);
  EXPECT_EQ(booth.places->free, 1);
  EXPECT_FALSE(spray->visible);

  booth.Add_unit();
  EXPECT_EQ(booth.places->free, 0);
  EXPECT_EQ(booth.units->place, booth.places);
  ASSERT_TRUE(booth.Seize_unit(holder));
  EXPECT_TRUE(spray->visible);
}

TEST_F(Resource3dTest, OnePicturePlayingBothPartsStaysInView) {
  Resource3d station(1);
  object3d* head = Cube(2);
  station.Add_place(90, 155, 40, head, head);
  EXPECT_TRUE(head->visible);
  auto* holder = new Entity(Never, nullptr);
  ASSERT_TRUE(station.Seize_unit(holder));
  EXPECT_TRUE(head->visible);
  station.Release_unit(holder);
  EXPECT_TRUE(head->visible);
  // A place beyond the units stays free, its pictures hidden.
  object3d* spare = Cube(2);
  station.Add_place(0, 0, 0, spare, spare);
  EXPECT_FALSE(spare->visible);
  EXPECT_EQ(station.places->free, 1);
}

}  // namespace
