/*
 * Checks boxes built by Init_box: their geometry, list order, height and shading, and their
 * removal from the world lists. Raw coordinates are Fixed values with 65536 to the unit, and the
 * expected tops follow 1 + growth x level. The boxes are locals, so their destructors unlink them
 * at the end of each scope.
 */
#include <gtest/gtest.h>

#include "geometry/box3d.h"
#include "geometry/shading.h"
#include "geometry/tests/geometry_test.h"

namespace {

using Box = World_test;

TEST_F(Box, InitBuildsTheSlabWithOutwardNormals) {
  box3d box;
  box.Init_box(0.5);
  EXPECT_EQ(World_list, &box);
  EXPECT_EQ(box.growth, 32768);
  EXPECT_EQ(box.reference, At(15, 15, 0));
  EXPECT_EQ(box.box_min, At(0, 0, 0));
  EXPECT_EQ(box.box_max, At(30, 30, 1));
  EXPECT_FALSE(box.changed);

  std::vector<Vertex*> vertices = Vertices_of(box);
  ASSERT_EQ(vertices.size(), 8u);
  // The vertex list is newest first, so corner 7 heads it.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(vertices[i], &box.corners[7 - i]);
  EXPECT_EQ(Position(box.corners[6]), At(30, 30, 1));

  // F5 is added last, so it heads the object's faces and the draw list.
  std::vector<Face*> faces = Faces_of(box);
  ASSERT_EQ(faces.size(), 6u);
  EXPECT_EQ(Draw_list(), faces);
  const Point3 normals[6] = {At(0, -1, 0), At(1, 0, 0), At(0, 1, 0),
                             At(-1, 0, 0), At(0, 0, 1), At(0, 0, -1)};
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(faces[5 - s], &box.sides[s]);
    EXPECT_EQ(box.sides[s].normal, normals[s]) << "F" << s;
    EXPECT_EQ(box.sides[s].hue, 2);
    EXPECT_EQ(box.sides[s].palette_index, 2 * 16 + 15);
  }
  // The ring holds the corners in reverse of the order they were added: V1, V5, V4, V0.
  EXPECT_EQ(Ring_of(box.sides[0]), (std::vector<Vertex*>{&box.corners[0], &box.corners[4],
                                                           &box.corners[5], &box.corners[1]}));
}

TEST_F(Box, LevelSetsTheHeightOfTheTop) {
  // With growth 0.5, level 10 gives 1 + 5 = 6 units, and level 0 leaves the slab's height of 1.
  struct Case {
    Real level;
    Fixed top;
  } cases[] = {
      {10, 6 * 65536},
      {0, 65536},
      {-4, -65535},  // inside out; -4 converts to one step above -4.0
  };
  for (const Case& c : cases) {
    box3d box;
    box.Init_box(0.5);
    // Cleared so that only Set_level can satisfy the check of the flag below.
    box.changed = false;
    box.Set_level(c.level);
    EXPECT_EQ(box.level, c.level);
    for (int corner = 4; corner < 8; ++corner) EXPECT_EQ(box.corners[corner].z, c.top);
    for (int corner = 0; corner < 4; ++corner) EXPECT_EQ(box.corners[corner].z, 0);
    EXPECT_EQ(box.box_max.z, c.top);
    EXPECT_TRUE(box.changed);
    EXPECT_EQ(box.sides[4].normal, At(0, 0, 1));  // not recomputed
  }
}

TEST_F(Box, LevelWorksOnABoxMovedAcrossTheFloor) {
  box3d box;
  box.Init_box(2);
  box.Move_to(100, 50, 0);
  box.Set_level(1.5);
  // The reference moves from x 15 to 100, which carries this corner from 30 to 115; the top is 1 +
  // 2 x 1.5 = 4.
  EXPECT_EQ(box.corners[6].x, 115 * 65536);
  EXPECT_EQ(box.corners[6].z, 4 * 65536);
}

TEST_F(Box, SidesAreShadedByTheProgramLight) {
  // The light comes before Init_box because setting it does not reshade existing faces. The top
  // has dot product 0.6, so 0.6 x 0.75 + 0.5 = 0.95 gives step 14 and index 32 + 14. Side 0 faces
  // away, and ambient 0.5 gives step 8.
  Set_ambient(0.5);
  Set_light(0.75, 0, -1, -0.75);
  box3d box;
  box.Init_box(1);
  EXPECT_EQ(box.sides[4].palette_index, 46);
  EXPECT_EQ(box.sides[0].palette_index, 40);
}

TEST_F(Box, FreeingABoxTakesItsSidesOutOfTheDrawList) {
  object3d* other = Load_text(Model_text({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 1.0, {1, 2, 3}}}));
  {
    box3d box;
    box.Init_box(1);
    // The destructor runs Done again at the closing brace, so a repeated Done is covered too.
    box.Done();
  }
  EXPECT_EQ(Draw_list(), Faces_of(*other));
  EXPECT_EQ(World_objects(), (std::vector<object3d*>{other}));
}

}  // namespace
