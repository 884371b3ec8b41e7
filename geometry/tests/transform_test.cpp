/*
 * Checks the immediate motions of an object: rotations, scalings, moves, their effect on children,
 * the bounding box, shading, and the exact arithmetic of a matrix step. Most tests load a small
 * triangle at a chosen point, apply an operation and compare vertices and reference point in Fixed
 * steps, usually for exact equality. The reference point is the pivot of the plain rotations and
 * scalings, and it starts at the first vertex of the file. One test recomputes the matrix result
 * by an independent formula, and another counts calls to the overridable steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "geometry/object3d.h"
#include "geometry/shading.h"
#include "geometry/tests/geometry_test.h"

namespace {

using Transform = World_test;

// A triangle whose first file vertex is v.
std::string Triangle_at(const Point3& v) {
  double x = Fixed_to_real(v.x), y = Fixed_to_real(v.y), z = Fixed_to_real(v.z);
  // The two further vertices lie off the first in different directions, so the face has an area
  // and a normal can be built.
  return Model_text({{x, y, z}, {x + 1, y, z}, {x, y + 1, z + 1}}, {{1, 1.0, {1, 2, 3}}});
}

// Plain rotations and scalings leave the reference point where it is, while the forms about a
// given point carry it along like a vertex. So "rotate z" turns (2, 0, 0) about (1, 0, 0) into (1,
// 1, 0) with the reference unmoved, and "rotate z about" the same pivot takes a reference at the
// origin to (1, -1, 0). The pivot coordinate along the axis, 9 or 7 here, has no effect.
TEST_F(Transform, EachOperationMovesTheVertexAndTheReferencePoint) {
  struct Case {
    const char* what;
    Point3 vertex, reference;
    std::function<void(object3d&)> operation;
    Point3 moved, moved_reference;
  } cases[] = {
      {"rotate z", At(2, 0, 0), At(1, 0, 0), [](object3d& o) { o.Rotate_z(90); },
       At(1, 1, 0), At(1, 0, 0)},
      {"rotate x", At(0, 1, 0), {}, [](object3d& o) { o.Rotate_x(90); },
       At(0, 0, 1), {}},
      {"rotate y", At(0, 0, 1), {}, [](object3d& o) { o.Rotate_y(90); },
       At(1, 0, 0), {}},
      {"rotate z backwards", At(0, 1, 0), {}, [](object3d& o) { o.Rotate_z(-90); },
       At(1, 0, 0), {}},
      {"a turn below a tenth", At(0, 1, 0), {}, [](object3d& o) { o.Rotate_x(0.04); },
       At(0, 1, 0), {}},
      {"scale", At(2, 1, 1), At(1, 1, 1), [](object3d& o) { o.Scale(2, 2, 2); },
       At(3, 1, 1), At(1, 1, 1)},
      {"scale about", At(2, 1, 1), {},
       // The pivot terms (1 - s) p are negative and carry the conversion's bias of one step.
       [](object3d& o) { o.Scale_about(2, 3, 4, 1, 1, 1); }, {196609, 65537, 65537},
       {-65535, -131071, -196607}},
      {"rotate x about", At(0, 1, 1), {},
       [](object3d& o) { o.Rotate_x_about(90, 9, 0, 1); }, At(0, 0, 2),
       At(0, 1, 1)},
      {"rotate z about", At(2, 0, 0), {},
       [](object3d& o) { o.Rotate_z_about(90, 1, 0, 7); }, At(1, 1, 0),
       At(1, -1, 0)},
      {"translate", At(2, 0, 0), At(1, 0, 0),
       [](object3d& o) { o.Translate(1, 2, 3.5); }, At(3, 2, 3.5),
       At(2, 2, 3.5)},
      {"move to", At(2, 0, 0), At(1, 0, 0),
       [](object3d& o) { o.Move_to(5, 6, 7); }, At(6, 6, 7), At(5, 6, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object3d* object = Load_text(Triangle_at(c.vertex));
    // Sets the pivot apart from the vertex; loading would put both at the same point, and a turn
    // would then move nothing.
    object->Set_position(Fixed_to_real(c.reference.x), Fixed_to_real(c.reference.y),
                         Fixed_to_real(c.reference.z));
    c.operation(*object);
    // The object's vertex list runs opposite to the file, so the file's first vertex is at the
    // back.
    EXPECT_EQ(Position(*Vertices_of(*object).back()), c.moved);
    EXPECT_EQ(object->reference, c.moved_reference);
    // Holds even for the turn below a tenth, which leaves the coordinates as they were.
    EXPECT_TRUE(object->changed);
  }
}

TEST_F(Transform, RotateYAboutIgnoresTheCoordinateAlongItsAxis) {
  for (Real py : {0.0, 5.0, -100.0}) {
    object3d* object = Load_text(Triangle_at(At(0, 0, 1)));
    object->Rotate_y_about(90, 0, py, 0);
    EXPECT_EQ(Position(*Vertices_of(*object).back()), At(1, 0, 0)) << py;
  }
}

// Set_position moves the pivot without touching vertices, children or the changed flag, unlike
// Move_to, which carries the geometry and the children along.
TEST_F(Transform, SetPositionMovesOnlyTheReferencePoint) {
  object3d* object = Load_text(Triangle_at(At(2, 0, 0)));
  object3d* child = Load_text(Triangle_at(At(5, 0, 0)));
  object->Add_child(child);
  object->Set_position(3, 4, 0.5);
  EXPECT_EQ(object->reference, At(3, 4, 0.5));
  EXPECT_EQ(Position(*Vertices_of(*object).back()), At(2, 0, 0));
  EXPECT_FALSE(object->changed);
  EXPECT_EQ(child->reference, At(5, 0, 0));
}

TEST_F(Transform, MoveToReachesThePointWithinOneStep) {
  object3d* object = Load_text(Triangle_at(At(2, 0, 0)));
  // Values such as 0.1 have no exact Fixed form, since 0.1 times 65536 is 6553.6, so the
  // comparison allows one step of 1/65536.
  const Real target[3] = {3.234567, 7.654321, 0.1};
  object->Move_to(target[0], target[1], target[2]);
  EXPECT_NEAR(Fixed_to_real(object->reference.x), target[0], 1.0 / 65536);
  EXPECT_NEAR(Fixed_to_real(object->reference.y), target[1], 1.0 / 65536);
  EXPECT_NEAR(Fixed_to_real(object->reference.z), target[2], 1.0 / 65536);
  // A move in the minus direction carries the conversion's bias: up to one and a half steps.
  object->Move_to(1.234567, -7.654321, -0.1);
  EXPECT_NEAR(Fixed_to_real(object->reference.x), 1.234567, 1.5 / 65536);
  EXPECT_NEAR(Fixed_to_real(object->reference.y), -7.654321, 1.5 / 65536);
  EXPECT_NEAR(Fixed_to_real(object->reference.z), -0.1, 1.5 / 65536);
}

TEST_F(Transform, ChildrenFollowAndTurnAboutTheParentsPivot) {
  object3d* parent = Load_text(Triangle_at(At(0, 0, 0)));
  object3d* child = Load_text(Triangle_at(At(5, 0, 0)));
  object3d* grandchild = Load_text(Triangle_at(At(7, 0, 0)));
  parent->Add_child(child);
  child->Add_child(grandchild);

  // A quarter turn about the parent's reference point, the origin, takes 5 and 7 along x to 5 and
  // 7 along y. Had the descendants turned about their own pivots, their reference points would
  // have stayed put.
  parent->Rotate_z(90);
  EXPECT_EQ(Position(*Vertices_of(*child).back()), At(0, 5, 0));
  EXPECT_EQ(child->reference, At(0, 5, 0));
  EXPECT_EQ(grandchild->reference, At(0, 7, 0));
  EXPECT_TRUE(grandchild->changed);

  parent->Translate(1, 0, 0);
  EXPECT_EQ(parent->reference, At(1, 0, 0));
  EXPECT_EQ(child->reference, At(1, 5, 0));
  EXPECT_EQ(grandchild->reference, At(1, 7, 0));

  // The child goes from (1, 5, 0) to (2, 6, 0), and the same shift of (1, 1, 0) takes the
  // grandchild from (1, 7, 0) to (2, 8, 0).
  child->Move_to(2, 6, 0);  // the parent stays
  EXPECT_EQ(parent->reference, At(1, 0, 0));
  EXPECT_EQ(grandchild->reference, At(2, 8, 0));
}

TEST_F(Transform, BoundingBoxFollowsTheGeometry) {
  Copy_fixture("cube.3d", "cube.3d");
  object3d cube;
  cube.Load("cube.3d");
  cube.Rotate_z(90);
  EXPECT_EQ(cube.box_min, At(-2, 0, 0));
  EXPECT_EQ(cube.box_max, At(0, 2, 2));
  // The box moves by (10, 0, 1) with the vertices: x from -2..0 to 8..10, z from 0..2 to 1..3.
  cube.Translate(10, 0, 1);
  EXPECT_EQ(cube.box_min, At(8, 0, 1));
  EXPECT_EQ(cube.box_max, At(10, 2, 3));
  cube.Destroy();
}

TEST_F(Transform, AnyMatrixGivesTheRoundedProductsWrappedAt32Bits) {
  // Entries and coordinates up to the ends of the Fixed range, products just below and at a half
  // (32767 x 1, 32768 x 3): each product is rounded on its own, and the sums wrap.
  const Matrix4 m{{-65536, 46341, Fixed_min, 7, 1, Fixed_max, -46340, 0, 65535, 3, 12345678, 0,
                   Fixed_max, -2000000000, 99, 0}};
  const Point3 corners[] = {
      {Fixed_min, Fixed_max, -1}, {123456, -654321, 32768}, {-32768, 32767, Fixed_max}};
  object3d* object = Load_text(Triangle_at(At(0, 0, 0)));
  // The corners are written in list order, three for the triangle's three vertices, and read back
  // in the same order below.
  Vertex* v = object->vertices;
  for (const Point3& c : corners) {
    v->x = c.x;
    v->y = c.y;
    v->z = c.z;
    v = v->next;
  }
  Face* face = Faces_of(*object)[0];
  face->normal = {-40000, 50000, Fixed_min};
  object->reference = {77, -88, 99};
  // Sums are taken in 64 bits, where they cannot overflow, and then cut to the low 32, which gives
  // the wrapped value without signed overflow.
  auto wrap = [](int64_t sum) { return static_cast<Fixed>(static_cast<uint32_t>(sum)); };
  // Points are row vectors: result c adds x, y and z times entries c, 4 + c and 8 + c. Entries 3,
  // 7, 11 and 15 take no part, so the 7 at entry 3 must not show in the result.
  auto direction = [&](const Point3& p) {
    auto row = [&](int c) {
      return wrap(int64_t{Fixed_mul(p.x, m.m[c])} + Fixed_mul(p.y, m.m[4 + c]) +
                  Fixed_mul(p.z, m.m[8 + c]));
    };
    return Point3{row(0), row(1), row(2)};
  };
  // Points also get the translation in entries 12 to 14; normals are directions and go without it.
  auto point = [&](const Point3& p) {
    const Point3 d = direction(p);
    return Point3{wrap(int64_t{d.x} + m.m[12]), wrap(int64_t{d.y} + m.m[13]),
                  wrap(int64_t{d.z} + m.m[14])};
  };
  // Worked out before the call, which overwrites both inputs.
  const Point3 normal = direction(face->normal);
  const Point3 reference = point(object->reference);
  object->Transform_geometry(m);
  // Starts inside out, so the first moved corner sets both ends.
  Point3 low{Fixed_max, Fixed_max, Fixed_max}, high{Fixed_min, Fixed_min, Fixed_min};
  v = object->vertices;
  for (const Point3& c : corners) {
    const Point3 moved = point(c);
    EXPECT_EQ((Point3{v->x, v->y, v->z}), moved);
    low = {std::min(low.x, moved.x), std::min(low.y, moved.y), std::min(low.z, moved.z)};
    high = {std::max(high.x, moved.x), std::max(high.y, moved.y), std::max(high.z, moved.z)};
    v = v->next;
  }
  EXPECT_EQ(face->normal, normal);
  EXPECT_EQ(object->reference, reference);
  EXPECT_EQ(object->box_min, low);
  EXPECT_EQ(object->box_max, high);
}

// Writing 0 into the index serves as a marker: hue 1 gives at least 16, so a 0 that survives the
// move proves that no shading took place, and the old value's return proves that the rotation
// shaded again.
TEST_F(Transform, MatrixOperationsReshadeAndTranslationDoesNot) {
  Set_ambient(0.5);
  Set_light(0.75, 0, -1, -0.75);
  object3d* object = Load_text(Triangle_at(At(0, 0, 0)));
  Face* face = Faces_of(*object)[0];
  const uint8_t lit = face->palette_index;
  face->palette_index = 0;
  object->Translate(1, 1, 1);
  EXPECT_EQ(face->palette_index, 0);
  object->Rotate_x(0.04);  // turns nothing, still reshades
  EXPECT_EQ(face->palette_index, lit);
}

// Every step goes through the virtual operations, so a descendant that replaces one sees it.
class Recording : public object3d {
 public:
  int matrices = 0;
  int translations = 0;
  // Counts the call and then passes it on, so the object still changes as usual.
  void Apply_matrix(Matrix4 m) override {
    ++matrices;
    object3d::Apply_matrix(m);
  }
  void Translate(Real dx, Real dy, Real dz) override {
    ++translations;
    object3d::Translate(dx, dy, dz);
  }
};

TEST_F(Transform, OperationsCallTheVirtualSteps) {
  object3d parent;
  parent.Init();
  Recording child;
  child.Init();
  parent.Add_child(&child);
  child.Scale(2, 2, 2);
  child.Rotate_x(1);
  child.Rotate_y_about(1, 0, 0, 0);
  child.Scale_about(1, 1, 1, 0, 0, 0);
  parent.Rotate_z(5);
  // Four calls come from the child's own operations, and the fifth is the parent's rotation
  // reaching the child through the same virtual step.
  EXPECT_EQ(child.matrices, 5);
  child.Move_to(1, 1, 1);
  parent.Translate(1, 0, 0);
  // One from the child's Move_to, which works through Translate, and one handed down by the
  // parent.
  EXPECT_EQ(child.translations, 2);
}

}  // namespace
