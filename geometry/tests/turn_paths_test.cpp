#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "geometry/fixed_avx2.h"
#include "geometry/object3d.h"
#include "geometry/shading.h"
#include "geometry/tests/geometry_test.h"
#include "geometry/transform.h"

namespace {

// The ways a matrix reaches an object's geometry and shading, compared field for field with the
// one-at-a-time formulas over random matrices, points, normals and lights: entries and values of
// any size, so that products round on either side and the sums wrap at 32 bits, in lists of
// every length around the groups of four.
class Turn_paths : public World_test {
 protected:
  void SetUp() override {
    if (!Has_avx2) GTEST_SKIP() << "no AVX2 on this machine";
    World_test::SetUp();
  }

  // One object's geometry; the copies of a model hold the same values in their own lists.
  struct Shape {
    object3d object;
    std::vector<Vertex> vertices;
    std::vector<Face> faces;

    Shape(const std::vector<Vertex>& v, const std::vector<Face>& f, const Point3& reference)
        : vertices(v), faces(f) {
      object.Init();
      for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].next = i + 1 < vertices.size() ? &vertices[i + 1] : nullptr;
      }
      for (size_t i = 0; i < faces.size(); ++i) {
        faces[i].next_in_object = i + 1 < faces.size() ? &faces[i + 1] : nullptr;
      }
      object.vertices = vertices.empty() ? nullptr : vertices.data();
      object.faces = faces.empty() ? nullptr : faces.data();
      object.reference = reference;
    }
  };

  static void Expect_same(const Shape& expected, const Shape& got, const char* path) {
    SCOPED_TRACE(path);
    for (size_t i = 0; i < expected.vertices.size(); ++i) {
      ASSERT_EQ(Position(got.vertices[i]), Position(expected.vertices[i])) << "vertex " << i;
    }
    for (size_t i = 0; i < expected.faces.size(); ++i) {
      ASSERT_EQ(got.faces[i].normal, expected.faces[i].normal) << "face " << i;
      ASSERT_EQ(got.faces[i].palette_index, expected.faces[i].palette_index) << "face " << i;
    }
    EXPECT_EQ(got.object.box_min, expected.object.box_min);
    EXPECT_EQ(got.object.box_max, expected.object.box_max);
    EXPECT_EQ(got.object.reference, expected.object.reference);
  }

  std::mt19937 random_{2024};

  Fixed Any() { return static_cast<Fixed>(random_()); }
  // Any size, large, or of the size of the scenes' coordinates and unit vectors.
  Fixed Value() {
    switch (random_() % 4) {
      case 0: return Any();
      case 1: return Any() >> 8;
      default: return Any() >> 14;
    }
  }
  Point3 Point() { return {Value(), Value(), Value()}; }
};

TEST_F(Turn_paths, EveryPathGivesTheOneAtATimeResults) {
  std::vector<size_t> sizes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 61};
  for (int round = 0; round < 200; ++round) {
    Matrix4 m;
    for (Fixed& entry : m.m) entry = Value();
    Light_vector = Point();
    Diffuse_strength = random_() % 2 ? Value() : static_cast<Fixed>(random_() % (Fixed_one + 1));
    Ambient_level = random_() % 2 ? Value() : static_cast<Fixed>(random_() % (Fixed_one + 1));
    std::vector<Vertex> vertices(sizes[random_() % sizes.size()]);
    for (Vertex& v : vertices) {
      const Point3 p = Point();
      v.x = p.x;
      v.y = p.y;
      v.z = p.z;
      v.view_z = Any();
    }
    std::vector<Face> faces(sizes[random_() % sizes.size()]);
    for (Face& f : faces) {
      f.normal = Point();
      f.hue = static_cast<uint8_t>(random_() % 16);
      f.intensity = random_() % 4 ? static_cast<Fixed>(random_() % (Fixed_one + 1)) : Value();
    }
    const Point3 reference = Point();
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << vertices.size()
                                      << " vertices, " << faces.size() << " faces");

    Shape one(vertices, faces, reference);
    Transform_object(one.object, m, false);
    Shade_faces(one.object.faces, false);
    Shape four(vertices, faces, reference);
    Transform_object(four.object, m, true);
    Shade_faces(four.object.faces, true);
    Expect_same(one, four, "four at a time, then shaded");
    Shape applied(vertices, faces, reference);
    applied.object.Apply_matrix(m);
    Expect_same(one, applied, "turned and shaded in one walk");
    for (size_t i = 0; i < vertices.size(); ++i) {
      ASSERT_EQ(four.vertices[i].view_z, vertices[i].view_z) << "vertex " << i;
    }
  }
}

// A descendant that replaces Transform_geometry: its own normals are the ones shaded.
class Flipping : public object3d {
 public:
  void Transform_geometry(const Matrix4& m) override {
    object3d::Transform_geometry(m);
    for (Face* f = faces; f; f = f->next_in_object) f->normal = {0, 0, -f->normal.z};
  }
};

TEST_F(Turn_paths, ADescendantsTransformStillRunsBeforeTheShading) {
  Set_ambient(0);
  Set_light(1, 0, 0, 1);  // toward -z: a normal along -z is fully lit
  Flipping object;
  object.Init();
  Face face;
  face.normal = {0, 0, Fixed_one};
  face.intensity = Fixed_one;
  face.hue = 2;
  object.faces = &face;
  object.Apply_matrix(Matrix4{{Fixed_one, 0, 0, 0, 0, Fixed_one, 0, 0, 0, 0, Fixed_one}});
  EXPECT_EQ(face.normal, (Point3{0, 0, -Fixed_one}));
  EXPECT_EQ(face.palette_index, 2 * 16 + 15);
}

}  // namespace
