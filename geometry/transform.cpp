// Translation, scaling and rotation of an object and its children. Every operation but Translate
// builds a matrix and goes through Apply_matrix, which the children receive unchanged, so they
// turn and scale about their parent's pivot.

#include "geometry/bounds.h"
#include "geometry/fixed_avx2.h"
#include "geometry/object3d.h"
#include "geometry/shading.h"

namespace {

// Sums wrap as 32-bit additions do.
Fixed Sum(Fixed a, Fixed b, Fixed c = 0) { return static_cast<Fixed>(int64_t{a} + b + c); }
Fixed One_minus(Fixed f) { return static_cast<Fixed>(int64_t{Fixed_one} - f); }
Fixed Minus(Fixed f) { return static_cast<Fixed>(-int64_t{f}); }

Fixed Row_x(const Matrix4& m, Fixed x, Fixed y, Fixed z) {
  return Sum(Fixed_mul(x, m.m[0]), Fixed_mul(y, m.m[4]), Fixed_mul(z, m.m[8]));
}
Fixed Row_y(const Matrix4& m, Fixed x, Fixed y, Fixed z) {
  return Sum(Fixed_mul(x, m.m[1]), Fixed_mul(y, m.m[5]), Fixed_mul(z, m.m[9]));
}
Fixed Row_z(const Matrix4& m, Fixed x, Fixed y, Fixed z) {
  return Sum(Fixed_mul(x, m.m[2]), Fixed_mul(y, m.m[6]), Fixed_mul(z, m.m[10]));
}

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

void object3d::Apply_matrix(Matrix4 m) {
  Transform_geometry(m);
  Shade_faces(faces);
  changed = true;
  for (Child_link* link = children; link; link = link->next) link->child->Apply_matrix(m);
}

namespace {

// Transform_geometry with the four 32 x 32 -> 64-bit products of AVX2 at once: the x of a point
// times the matrix's first row, its y times the second, its z times the third, each product
// rounded as Fixed_mul rounds it, and the three sums wrapped at 32 bits, so every result is the
// one the scalar formulas give.

// The matrix's first three rows and its translation, each in the low halves of three 64-bit
// lanes.
struct Rows {
  __m256i x, y, z, shift;
};

TALON_AVX2 __m256i Rounded_products(Fixed c, __m256i row) {
  return Fixed_products(_mm256_set1_epi64x(c), row);
}

TALON_AVX2 __m256i Direction_lanes(const Rows& rows, Fixed x, Fixed y, Fixed z) {
  return _mm256_add_epi64(
      _mm256_add_epi64(Rounded_products(x, rows.x), Rounded_products(y, rows.y)),
      Rounded_products(z, rows.z));
}

TALON_AVX2 __m128i Moved_point(const Rows& rows, Fixed x, Fixed y, Fixed z) {
  return Low_halves(_mm256_add_epi64(Direction_lanes(rows, x, y, z), rows.shift));
}

TALON_AVX2 void Store(__m128i v, Fixed& x, Fixed& y, Fixed& z) {
  x = _mm_cvtsi128_si32(v);
  y = _mm_extract_epi32(v, 1);
  z = _mm_extract_epi32(v, 2);
}

[[gnu::target("avx2")]] void Transform_with_avx2(object3d& object, const Matrix4& matrix) {
  const Fixed* m = matrix.m;
  const Rows rows{_mm256_setr_epi64x(m[0], m[1], m[2], 0), _mm256_setr_epi64x(m[4], m[5], m[6], 0),
                  _mm256_setr_epi64x(m[8], m[9], m[10], 0),
                  _mm256_setr_epi64x(m[12], m[13], m[14], 0)};
  __m128i low = _mm_set1_epi32(Fixed_max);
  __m128i high = _mm_set1_epi32(Fixed_min);
  for (Vertex* v = object.vertices; v; v = v->next) {
    const __m128i moved = Moved_point(rows, v->x, v->y, v->z);
    Store(moved, v->x, v->y, v->z);
    low = _mm_min_epi32(low, moved);
    high = _mm_max_epi32(high, moved);
  }
  Store(low, object.box_min.x, object.box_min.y, object.box_min.z);
  Store(high, object.box_max.x, object.box_max.y, object.box_max.z);
  for (Face* f = object.faces; f; f = f->next_in_object) {
    Point3& n = f->normal;
    Store(Low_halves(Direction_lanes(rows, n.x, n.y, n.z)), n.x, n.y, n.z);
  }
  Point3& r = object.reference;
  Store(Moved_point(rows, r.x, r.y, r.z), r.x, r.y, r.z);
}

}  // namespace

void object3d::Transform_geometry(const Matrix4& m) {
  if (Has_avx2) return Transform_with_avx2(*this, m);
  Bounds box;
  for (Vertex* v = vertices; v; v = v->next) {
    Point3 moved = Point(m, {v->x, v->y, v->z});
    v->x = moved.x;
    v->y = moved.y;
    v->z = moved.z;
    box.Widen(*v);
  }
  Rebuild_box(*this, box);
  for (Face* f = faces; f; f = f->next_in_object) f->normal = Direction(m, f->normal);
  reference = Point(m, reference);
}

void object3d::Set_position(Real x, Real y, Real z) { reference = Fixed_point(x, y, z); }

void object3d::Translate(Real dx, Real dy, Real dz) {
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

void object3d::Move_to(Real x, Real y, Real z) {
  Translate(x - Fixed_to_real(reference.x), y - Fixed_to_real(reference.y),
            z - Fixed_to_real(reference.z));
}

void object3d::Scale(Real sx, Real sy, Real sz) {
  Matrix4 m = Scaling(sx, sy, sz);
  m.m[12] = Fixed_mul(reference.x, One_minus(m.m[0]));
  m.m[13] = Fixed_mul(reference.y, One_minus(m.m[5]));
  m.m[14] = Fixed_mul(reference.z, One_minus(m.m[10]));
  Apply_matrix(m);
}

void object3d::Scale_about(Real sx, Real sy, Real sz, Real px, Real py, Real pz) {
  Matrix4 m = Scaling(sx, sy, sz);
  m.m[12] = Real_to_fixed((1 - sx) * px);
  m.m[13] = Real_to_fixed((1 - sy) * py);
  m.m[14] = Real_to_fixed((1 - sz) * pz);
  Apply_matrix(m);
}

void object3d::Rotate_x(Real angle) { Apply_matrix(Rotation_x(angle, reference)); }
void object3d::Rotate_y(Real angle) { Apply_matrix(Rotation_y(angle, reference)); }
void object3d::Rotate_z(Real angle) { Apply_matrix(Rotation_z(angle, reference)); }

void object3d::Rotate_x_about(Real angle, Real px, Real py, Real pz) {
  Apply_matrix(Rotation_x(angle, Fixed_point(px, py, pz)));
}
void object3d::Rotate_y_about(Real angle, Real px, Real py, Real pz) {
  Apply_matrix(Rotation_y(angle, Fixed_point(px, py, pz)));
}
void object3d::Rotate_z_about(Real angle, Real px, Real py, Real pz) {
  Apply_matrix(Rotation_z(angle, Fixed_point(px, py, pz)));
}
