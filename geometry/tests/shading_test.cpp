/*
 * Checks how a face gets its palette index from hue, intensity, normal and the global light, and
 * how normals are built, scaled and made unit. A face can be shaded directly from set fields, or a
 * small model text is loaded and its first face is read back. The light is global state, so tests
 * that need a certain light set it before the load or the shading, which read it at that moment.
 */
#include <gtest/gtest.h>

#include "geometry/object3d.h"
#include "geometry/shading.h"
#include "geometry/tests/geometry_test.h"
#include "platform/dos.h"

namespace {

using Shading = World_test;

// The light of three of the programs: ambient 0.5, strength 0.75, travelling along (0, -1, -0.75).
void Program_light() {
  Set_ambient(0.5);
  Set_light(0.75, 0, -1, -0.75);
}

TEST_F(Shading, IndexComesFromTheNormalTheLightAndTheFacesOwnIntensity) {
  struct Case {
    const char* what;
    bool lit;
    Point3 normal;
    Real intensity;
    // The index is hue times 16 plus a brightness step from 0 to 15, so hue 3 covers 48 to 63. The
    // lit top shows the sum: ambient 0.5 plus 0.75 times 0.6 is 0.95, times intensity 0.5 is
    // 0.475, which lands on step 7.
    int expected;  // hue 3
  } cases[] = {
      {"defaults, full intensity", false, At(0, 0, 1), 1.0, 63},
      {"defaults, half intensity", false, At(0, 0, 1), 0.5, 56},
      {"defaults, no intensity", false, At(1, 0, 0), 0.0, 48},
      {"facing the light, clamped to 1", true, At(0, 1, 0), 1.0, 63},
      {"turned away: ambient only", true, At(0, -1, 0), 1.0, 56},
      {"side on: ambient only", true, At(1, 0, 0), 1.0, 56},
      {"lit top at half intensity", true, At(0, 0, 1), 0.5, 48 + 7},
  };
  for (const Case& c : cases) {
    // Puts full ambient and zero strength back, so a lit case cannot leak into the next one.
    Reset_lighting();
    if (c.lit) Program_light();
    Face face;
    face.hue = 3;
    face.intensity = Real_to_fixed(c.intensity);
    face.normal = c.normal;
    Shade_face(&face);
    EXPECT_EQ(face.palette_index, c.expected) << c.what;
  }
}

TEST_F(Shading, LightSettersClampAndNormaliseTheDirection) {
  Program_light();
  EXPECT_EQ(Ambient_level, 32768);
  EXPECT_EQ(Diffuse_strength, 49152);
  // The stored vector is unit length and points against the travel direction: (0, -1, -0.75) has
  // length 1.25, giving (0, 0.8, 0.6).
  EXPECT_EQ(Light_vector, (Point3{0, 52429, 39322}));

  struct Case {
    Real level;
    Fixed expected;
  } cases[] = {{-1, 0}, {0, 0}, {0.3, 19661}, {1, 65536}, {7, 65536}, {2, 65536}};
  for (const Case& c : cases) {
    Set_ambient(c.level);
    EXPECT_EQ(Ambient_level, c.expected) << c.level;
    Set_light(c.level, 1, 0, 0);
    EXPECT_EQ(Diffuse_strength, c.expected) << c.level;
  }
  Set_light(1, 0, 0, 0);  // no direction: no diffuse light at all
  EXPECT_EQ(Light_vector, Point3{});
  Reset_lighting();
  EXPECT_EQ(Ambient_level, 65536);
  EXPECT_EQ(Diffuse_strength, 0);
}

TEST_F(Shading, NormalIsNewellsOfTheFileOrderMadeUnit) {
  struct Case {
    std::vector<std::vector<double>> vertices;
    Point3 normal;
  } cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 65536}},
      {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -65536}},
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, {0, -46341, 46341}},
      {{{5, 5, 5}, {5, 9, 5}, {5, 9, 9}, {5, 5, 9}}, {65536, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int> numbers;
    // Vertex numbers in the model text start at 1.
    for (std::size_t i = 1; i <= c.vertices.size(); ++i) numbers.push_back(static_cast<int>(i));
    object3d* object = Load_text(Model_text(c.vertices, {{1, 1.0, numbers}}));
    EXPECT_EQ(Faces_of(*object)[0]->normal, c.normal);
  }
}

TEST_F(Shading, FaceWithoutVerticesStopsTheProgram) {
  object3d object;
  object.Init();
  Face face;
  Add_face(&object, 1, 1.0, &face);
  EXPECT_HALT_WITH(1, object.Calculate_normals());
  EXPECT_EQ(Last_line("OUTPUT.LOG"), "Fatal Error ! - Face has no vertices to build normal with.");
  Release_face(&face);
}

// Doubling the normal doubles the diffuse part from 0.5 to 1, hence step 8 becomes 15. Making it
// unit again leaves the index stale until a rotation, even by 0, shades anew.
TEST_F(Shading, ScaledNormalsBrightenUntilNormalised) {
  Set_ambient(0);
  Set_light(0.5, 0, 0, -1);
  object3d* object = Load_text(Model_text({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 1.0, {1, 2, 3}}}));
  Face* face = Faces_of(*object)[0];
  EXPECT_EQ(face->palette_index, 16 + 8);
  object->Scale(2, 2, 2);
  EXPECT_EQ(face->normal, At(0, 0, 2));
  EXPECT_EQ(face->palette_index, 16 + 15);
  object->Normalise_normals();
  EXPECT_EQ(face->normal, At(0, 0, 1));
  EXPECT_EQ(face->palette_index, 16 + 15);  // not reshaded
  object->Rotate_x(0);
  EXPECT_EQ(face->palette_index, 16 + 8);
}

TEST_F(Shading, NewLightLeavesExistingFacesAsTheyAre) {
  object3d* object = Load_text(Model_text({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 1.0, {1, 2, 3}}}));
  Set_ambient(0);
  // This light travels with the normal, so shading again would drop the face to 16.
  Set_light(1, 0, 0, 1);
  EXPECT_EQ(Faces_of(*object)[0]->palette_index, 16 + 15);
}

}  // namespace
