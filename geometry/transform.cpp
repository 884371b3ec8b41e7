// Translation, scaling and rotation of an object and its children. Every operation but Translate
// builds a matrix and goes through Apply_matrix, which the children receive unchanged, so they
// turn and scale about their parent's pivot.

#include "geometry/transform.h"

#include <cstddef>
#include <typeinfo>

#include "geometry/bounds.h"
#include "geometry/fixed_avx2.h"
#include "geometry/fixed_simd128.h"
#include "geometry/object3d.h"
#include "geometry/off_screen.h"
#include "geometry/shading.h"

namespace {

// Sums wrap as 32-bit additions do.
Fixed Sum(Fixed a, Fixed b, Fixed c = 0) { return static_cast<Fixed>(int64_t{a} + b + c); }
Fixed One_minus(Fixed f) { return static_cast<Fixed>(int64_t{Fixed_one} - f); }
// Widened first, so negating Fixed_min does not overflow: the cast wraps it back to Fixed_min.
Fixed Minus(Fixed f) { return static_cast<Fixed>(-int64_t{f}); }

// Points are row vectors, so x' takes column entries 0, 4 and 8. Each product is rounded by its
// own Fixed_mul before the sum; rounding the sum once instead would give other last bits than the
// lane paths.
Fixed Row_x(const Matrix4& m, Fixed x, Fixed y, Fixed z) {
  return Sum(Fixed_mul(x, m.m[0]), Fixed_mul(y, m.m[4]), Fixed_mul(z, m.m[8]));
}
Fixed Row_y(const Matrix4& m, Fixed x, Fixed y, Fixed z) {
  return Sum(Fixed_mul(x, m.m[1]), Fixed_mul(y, m.m[5]), Fixed_mul(z, m.m[9]));
}
Fixed Row_z(const Matrix4& m, Fixed x, Fixed y, Fixed z) {
  return Sum(Fixed_mul(x, m.m[2]), Fixed_mul(y, m.m[6]), Fixed_mul(z, m.m[10]));
}

// Leaves out the translation entries 12 to 14, as a normal has a direction but no place.
Point3 Direction(const Matrix4& m, const Point3& p) {
  return {Row_x(m, p.x, p.y, p.z), Row_y(m, p.x, p.y, p.z), Row_z(m, p.x, p.y, p.z)};
}

Point3 Point(const Matrix4& m, const Point3& p) {
  Point3 d = Direction(m, p);
  return {Sum(d.x, m.m[12]), Sum(d.y, m.m[13]), Sum(d.z, m.m[14])};
}

Point3 Fixed_point(Real x, Real y, Real z) {
  return {Real_to_fixed(x), Real_to_fixed(y), Real_to_fixed(z)};
}

// Writes the diagonal only. Scale and Scale_about fill entries 12 to 14 afterwards, which keep the
// pivot still.
Matrix4 Scaling(Real sx, Real sy, Real sz) {
  Matrix4 m;
  m.m[0] = Real_to_fixed(sx);
  m.m[5] = Real_to_fixed(sy);
  m.m[10] = Real_to_fixed(sz);
  return m;
}

// Rotations about an axis through the pivot p; c and s of the angle in whole tenths of a degree.
Matrix4 Rotation_x(Real angle, const Point3& p) {
  Fixed c, s;
  Sin_cos(Tenths_of_degree(angle), c, s);
  Matrix4 m;
  // Entries 13 and 14 are the pivot minus the turned pivot, so p maps to itself up to rounding. At
  // 90 degrees (c = 0, s = 1) with p.y = 2 and p.z = 5 they are 2 + 5 = 7 and 5 - 2 = 3; p then
  // goes to y = -5 + 7 = 2 and z = 2 + 3 = 5.
  Set_matrix(Fixed_one, 0, 0, 0,
             0, c, s, 0,
             0, -s, c, 0,
             0, Sum(Fixed_mul(p.y, One_minus(c)), Fixed_mul(p.z, s)),
             Sum(Fixed_mul(p.z, One_minus(c)), Fixed_mul(Minus(p.y), s)), 0, m);
  return m;
}

Matrix4 Rotation_y(Real angle, const Point3& p) {
  Fixed c, s;
  Sin_cos(Tenths_of_degree(angle), c, s);
  Matrix4 m;
  // The minus sign stands in the first row here, unlike in the x and z rotations: a positive angle
  // turns z toward x, which keeps the cycle of y toward z and x toward y.
  Set_matrix(c, 0, -s, 0,
             0, Fixed_one, 0, 0,
             s, 0, c, 0,
             Sum(Fixed_mul(p.x, One_minus(c)), Fixed_mul(Minus(p.z), s)), 0,
             Sum(Fixed_mul(p.z, One_minus(c)), Fixed_mul(p.x, s)), 0, m);
  return m;
}

Matrix4 Rotation_z(Real angle, const Point3& p) {
  Fixed c, s;
  Sin_cos(Tenths_of_degree(angle), c, s);
  Matrix4 m;
  Set_matrix(c, s, 0, 0,
             -s, c, 0, 0,
             0, 0, Fixed_one, 0,
             Sum(Fixed_mul(p.x, One_minus(c)), Fixed_mul(p.y, s)),
             Sum(Fixed_mul(p.y, One_minus(c)), Fixed_mul(Minus(p.x), s)), 0, 0, m);
  return m;
}

}  // namespace

void Set_matrix(Fixed m0, Fixed m1, Fixed m2, Fixed m3, Fixed m4, Fixed m5, Fixed m6, Fixed m7,
                Fixed m8, Fixed m9, Fixed m10, Fixed m11, Fixed m12, Fixed m13, Fixed m14,
                Fixed m15, Matrix4& m) {
  const Fixed values[16] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15};
  for (int i = 0; i < 16; ++i) m.m[i] = values[i];
}

#if TALON_X86
namespace {

// The AVX2 paths: four points or four normals at a time, in lanes, with the scalar formulas'
// products, rounding and 32-bit wrap (geometry/fixed_avx2.h), so every result is theirs.

// The least and the greatest of four 32-bit values.
TALON_AVX2 Fixed Least(__m128i v) {
  // Folds the halves together, then the neighbours: {5, 2, 7, 1} against {7, 1, 5, 2} leaves {5,
  // 1, 5, 1}, and that against {1, 5, 1, 5} leaves 1 in the lowest lane.
  v = _mm_min_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_cvtsi128_si32(_mm_min_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1))));
}
TALON_AVX2 Fixed Greatest(__m128i v) {
  v = _mm_max_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_cvtsi128_si32(_mm_max_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1))));
}

// Transform_geometry's vertices, box and reference point.
[[gnu::target("avx2")]] void Move_points_with_avx2(object3d& object, const Matrix4& m) {
  // The lanes are reached through a pointer to x alone, so y and z must follow it directly, and 16
  // bytes from x must stay inside the Vertex.
  static_assert(offsetof(Vertex, y) == offsetof(Vertex, x) + 4 &&
                offsetof(Vertex, z) == offsetof(Vertex, x) + 8 &&
                offsetof(Vertex, x) + 16 <= sizeof(Vertex));
  const Turn_lanes turn = Turn_lanes_of(m);
  // The shifts are sign-extended to 64-bit lanes. Carries only travel upward, so the low 32 bits
  // of each sum equal the scalar path's wrapped result.
  const __m256i shift_x = _mm256_set1_epi64x(m.m[12]);
  const __m256i shift_y = _mm256_set1_epi64x(m.m[13]);
  const __m256i shift_z = _mm256_set1_epi64x(m.m[14]);
  // Inverted limits, so the first group replaces them whatever its values; with no vertices the
  // box stays inverted.
  __m128i low_x = _mm_set1_epi32(Fixed_max), low_y = low_x, low_z = low_x;
  __m128i high_x = _mm_set1_epi32(Fixed_min), high_y = high_x, high_z = high_x;
  intptr_t step = 0;
  for (Vertex* v = object.vertices; v != nullptr;) {
    Vertex* group[4];
    v = Next_four(v, &Vertex::next, group, step);
    // All four slots are dereferenced, even for the last group of a list whose length is no
    // multiple of four. All are loaded before any is stored, so a vertex standing in several slots
    // would still be turned just once.
    Fixed* const points[4] = {&group[0]->x, &group[1]->x, &group[2]->x, &group[3]->x};
    const Lanes3 turned = Turned(turn, Load_four(points));
    const Lanes3 moved = {_mm256_add_epi64(turned.x, shift_x), _mm256_add_epi64(turned.y, shift_y),
                          _mm256_add_epi64(turned.z, shift_z)};
    Store_four(moved, points);
    // The box is widened with the low 32 bits, not the 64-bit sums, so that it bounds the
    // coordinates as they wrap.
    low_x = _mm_min_epi32(low_x, Low_halves(moved.x));
    low_y = _mm_min_epi32(low_y, Low_halves(moved.y));
    low_z = _mm_min_epi32(low_z, Low_halves(moved.z));
    high_x = _mm_max_epi32(high_x, Low_halves(moved.x));
    high_y = _mm_max_epi32(high_y, Low_halves(moved.y));
    high_z = _mm_max_epi32(high_z, Low_halves(moved.z));
  }
  object.box_min = {Least(low_x), Least(low_y), Least(low_z)};
  object.box_max = {Greatest(high_x), Greatest(high_y), Greatest(high_z)};
  object.reference = Point(m, object.reference);
}

[[gnu::target("avx2")]] void Turn_normals_with_avx2(Face* faces, const Matrix4& m) {
  const Turn_lanes turn = Turn_lanes_of(m);
  intptr_t step = 0;
  for (Face* f = faces; f != nullptr;) {
    Face* group[4];
    f = Next_four(f, &Face::next_in_object, group, step);
    Fixed* const normals[4] = {&group[0]->normal.x, &group[1]->normal.x, &group[2]->normal.x,
                               &group[3]->normal.x};
    Store_four(Turned(turn, Load_four(normals)), normals);
  }
}

}  // namespace
#endif  // TALON_X86

#if TALON_WASM_SIMD
namespace {

// The web page's SIMD paths: four points or four normals at a time, in lanes, with the scalar
// formulas' products, rounding and 32-bit wrap (geometry/fixed_simd128.h), so every result is
// theirs.

Fixed Least(v128_t v) {
  // The same two folds as in the AVX2 version: halves first, then neighbours, with the answer in
  // lane 0.
  v = wasm_i32x4_min(v, wasm_i32x4_shuffle(v, v, 2, 3, 0, 1));
  return wasm_i32x4_extract_lane(wasm_i32x4_min(v, wasm_i32x4_shuffle(v, v, 1, 0, 3, 2)), 0);
}
Fixed Greatest(v128_t v) {
  v = wasm_i32x4_max(v, wasm_i32x4_shuffle(v, v, 2, 3, 0, 1));
  return wasm_i32x4_extract_lane(wasm_i32x4_max(v, wasm_i32x4_shuffle(v, v, 1, 0, 3, 2)), 0);
}

// Transform_geometry's vertices, box and reference point.
void Move_points_with_simd128(object3d& object, const Matrix4& m) {
  static_assert(offsetof(Vertex, y) == offsetof(Vertex, x) + 4 &&
                offsetof(Vertex, z) == offsetof(Vertex, x) + 8 &&
                offsetof(Vertex, x) + 16 <= sizeof(Vertex));
  const Turn4 turn = Turn4_of(m);
  const Fixed shift[3] = {m.m[12], m.m[13], m.m[14]};
  v128_t low_x = wasm_i32x4_splat(Fixed_max), low_y = low_x, low_z = low_x;
  v128_t high_x = wasm_i32x4_splat(Fixed_min), high_y = high_x, high_z = high_x;
  for (Vertex* v = object.vertices; v != nullptr;) {
    Vertex* group[4];
    v = Next_four_items(v, &Vertex::next, group);
    Fixed* const points[4] = {&group[0]->x, &group[1]->x, &group[2]->x, &group[3]->x};
    const Points4 moved = Turned(turn, Load_points(points), shift);
    Store_points(moved, points);
    low_x = wasm_i32x4_min(low_x, moved.x);
    low_y = wasm_i32x4_min(low_y, moved.y);
    low_z = wasm_i32x4_min(low_z, moved.z);
    high_x = wasm_i32x4_max(high_x, moved.x);
    high_y = wasm_i32x4_max(high_y, moved.y);
    high_z = wasm_i32x4_max(high_z, moved.z);
  }
  object.box_min = {Least(low_x), Least(low_y), Least(low_z)};
  object.box_max = {Greatest(high_x), Greatest(high_y), Greatest(high_z)};
  object.reference = Point(m, object.reference);
}

void Turn_normals_with_simd128(Face* faces, const Matrix4& m) {
  // Keeps a 16-byte access that starts at the normal inside the Face.
  static_assert(offsetof(Face, normal) + 16 <= sizeof(Face));
  const Turn4 turn = Turn4_of(m);
  // A zero shift makes Turned give what Direction gives, so normals turn without being moved.
  const Fixed no_shift[3] = {0, 0, 0};
  for (Face* f = faces; f != nullptr;) {
    Face* group[4];
    f = Next_four_items(f, &Face::next_in_object, group);
    Fixed* const normals[4] = {&group[0]->normal.x, &group[1]->normal.x, &group[2]->normal.x,
                               &group[3]->normal.x};
    Store_points(Turned(turn, Load_points(normals), no_shift), normals);
  }
}

}  // namespace
#endif  // TALON_WASM_SIMD

// The flag picks the path on x86 only; the web page's SIMD build ignores it. This function neither
// calls Before_vertices_move nor sets `changed`: the object3d methods that use it do that.
void Transform_object(object3d& object, const Matrix4& m, [[maybe_unused]] bool avx2) {
#if TALON_X86
  if (avx2) {
    Move_points_with_avx2(object, m);
    Turn_normals_with_avx2(object.faces, m);
    return;
  }
#elif TALON_WASM_SIMD
  Move_points_with_simd128(object, m);
  Turn_normals_with_simd128(object.faces, m);
  return;
#endif
  Bounds box;
  for (Vertex* v = object.vertices; v; v = v->next) {
    // All three results are computed before any is written, since each depends on the old x, y and
    // z. Widen comes after the writes because it reads the vertex itself.
    Point3 moved = Point(m, {v->x, v->y, v->z});
    v->x = moved.x;
    v->y = moved.y;
    v->z = moved.z;
    box.Widen(*v);
  }
  Rebuild_box(object, box);
  for (Face* f = object.faces; f; f = f->next_in_object) f->normal = Direction(m, f->normal);
  object.reference = Point(m, object.reference);
}

void object3d::Transform_geometry(const Matrix4& m) {
  // Repeated when Apply_matrix comes through here, but needed for a direct call of
  // Transform_geometry.
  Before_vertices_move(*this);
  Transform_object(*this, m, Has_avx2);
}

// An object whose Transform_geometry is object3d's own has its normals turned and its faces
// shaded in one walk of its faces; any other takes the two steps, so an override still runs.
void object3d::Apply_matrix(Matrix4 m) {
  Before_vertices_move(*this);
#if TALON_X86
  // The exact type is compared, so a descendant takes the two steps even if it overrides nothing;
  // the results are the same.
  if (Has_avx2 && typeid(*this) == typeid(object3d)) {
    Move_points_with_avx2(*this, m);
    Turn_and_shade_with_avx2(faces, m);
  } else
#endif
  {
    Transform_geometry(m);
    // Must follow the transform, as the shading reads the normals it has just turned.
    Shade_faces(faces);
  }
  // Note_changes reads this flag to give the object a new shape version.
  changed = true;
  // A child is transformed once per link that reaches it, so the links must form a tree: a child
  // linked twice would move twice.
  for (Child_link* link = children; link; link = link->next) link->child->Apply_matrix(m);
}

// Moves the pivot alone: vertices, box and children stay where they are, unlike with Move_to.
void object3d::Set_position(Real x, Real y, Real z) { reference = Fixed_point(x, y, z); }

// Normals do not change under a shift, so nothing is shaded again, and the box is shifted along
// with the vertices instead of being rebuilt.
void object3d::Translate(Real dx, Real dy, Real dz) {
  Before_vertices_move(*this);
  Point3 d = Fixed_point(dx, dy, dz);
  auto shift = [&d](Fixed& x, Fixed& y, Fixed& z) {
    x = Sum(x, d.x);
    y = Sum(y, d.y);
    z = Sum(z, d.z);
  };
  for (Vertex* v = vertices; v; v = v->next) shift(v->x, v->y, v->z);
  shift(reference.x, reference.y, reference.z);
  shift(box_min.x, box_min.y, box_min.z);
  shift(box_max.x, box_max.y, box_max.z);
  changed = true;
  for (Child_link* link = children; link; link = link->next) link->child->Translate(dx, dy, dz);
}

// The children move by the same distance, not to the same place: with the reference at x = 2 and a
// target of 5, a child at 4 ends at 7.
void object3d::Move_to(Real x, Real y, Real z) {
  Translate(x - Fixed_to_real(reference.x), y - Fixed_to_real(reference.y),
            z - Fixed_to_real(reference.z));
}

void object3d::Scale(Real sx, Real sy, Real sz) {
  Matrix4 m = Scaling(sx, sy, sz);
  // The offset uses the factor already converted to Fixed, the one the vertices are multiplied by.
  // With factor 3 and reference 2 it is 2 * (1 - 3) = -4, so the reference goes to 6 - 4 = 2 and
  // stays put.
  m.m[12] = Fixed_mul(reference.x, One_minus(m.m[0]));
  m.m[13] = Fixed_mul(reference.y, One_minus(m.m[5]));
  m.m[14] = Fixed_mul(reference.z, One_minus(m.m[10]));
  Apply_matrix(m);
}

void object3d::Scale_about(Real sx, Real sy, Real sz, Real px, Real py, Real pz) {
  Matrix4 m = Scaling(sx, sy, sz);
  // Here the offset is computed in Real and converted once, and the object's own reference point
  // moves unless it lies on the pivot.
  m.m[12] = Real_to_fixed((1 - sx) * px);
  m.m[13] = Real_to_fixed((1 - sy) * py);
  m.m[14] = Real_to_fixed((1 - sz) * pz);
  Apply_matrix(m);
}

// The angle counts in whole tenths of a degree only, which is why TimedAction::Angle_due carries
// time too short for a tenth over to a later step.
void object3d::Rotate_x(Real angle) { Apply_matrix(Rotation_x(angle, reference)); }
void object3d::Rotate_y(Real angle) { Apply_matrix(Rotation_y(angle, reference)); }
void object3d::Rotate_z(Real angle) { Apply_matrix(Rotation_z(angle, reference)); }

void object3d::Rotate_x_about(Real angle, Real px, Real py, Real pz) {
  Apply_matrix(Rotation_x(angle, Fixed_point(px, py, pz)));
}
void object3d::Rotate_y_about(Real angle, Real px, Real py, Real pz) {
  Apply_matrix(Rotation_y(angle, Fixed_point(px, py, pz)));
}
// The reference point travels with the object: 90 degrees about the origin takes a reference of
// (1, 0, 0) to (0, 1, 0), and a later Rotate_z turns about that new place.
void object3d::Rotate_z_about(Real angle, Real px, Real py, Real pz) {
  Apply_matrix(Rotation_z(angle, Fixed_point(px, py, pz)));
}
