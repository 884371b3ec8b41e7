/*
 * Turns a global light and a face's unit normal into a palette index, in 16.16 fixed point. The
 * setters write three globals; the shading calls copy them through Current_light and hand the copy
 * to Shaded_index or to its four-lane counterpart Shade_four. Calculate_face_normal builds a
 * normal from the ring, scales it with Make_unit and shades the face at once with the light of
 * that moment. The scalar and AVX2 paths must give the same index, so a change to one formula has
 * to be made in the other.
 */
#include "geometry/shading.h"

#include <cmath>
#include <cstddef>

#include "geometry/bounds.h"
#include "geometry/fixed_avx2.h"
#include "platform/fatal.h"

// These starting values are the ones Reset_lighting restores: with no diffuse light and full
// ambient, a face's own intensity alone decides its step.
Point3 Light_vector;
Fixed Diffuse_strength = 0;
Fixed Ambient_level = Fixed_one;

namespace {

// The ends are handled before the conversion, so a level of 1.5 gives Fixed_one without reaching
// Real_to_fixed.
Fixed Level(Real level) {
  if (level <= 0) return 0;
  if (level >= 1) return Fixed_one;
  return Real_to_fixed(level);
}

// The squares are summed in Real, where large components do not wrap as Fixed values would. The
// three components must not all be 0, since the length is the divisor.
void Make_unit(Face* face, Fixed nx, Fixed ny, Fixed nz) {
  Real x = Fixed_to_real(nx), y = Fixed_to_real(ny), z = Fixed_to_real(nz);
  Fixed length = Real_to_fixed(std::sqrt(x * x + y * y + z * z));
  face->normal = {Fixed_div(nx, length), Fixed_div(ny, length), Fixed_div(nz, length)};
}

}  // namespace

void Reset_lighting() {
  Ambient_level = Fixed_one;
  Diffuse_strength = 0;
  Light_vector = {};
}

void Set_ambient(Real level) { Ambient_level = Level(level); }

void Set_light(Real strength, Real dx, Real dy, Real dz) {
  Diffuse_strength = Level(strength);
  Real length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A zero direction has no unit vector; with a zero Light_vector the dot product in Shaded_index
  // is 0, so the strength set above adds nothing.
  if (length == 0) {
    Light_vector = {};
    return;
  }
  // The signs flip so that the vector points back at the light: a direction of (0, 0, -2) has
  // length 2 and is stored as (0, 0, 1.0), which lights a face whose normal is +z in full.
  Light_vector = {Real_to_fixed(-dx / length), Real_to_fixed(-dy / length),
                  Real_to_fixed(-dz / length)};
}

void Add_newell_terms(const Vertex& a, const Vertex& b, int64_t sums[3]) {
  // Both helpers work in 64 bits and then cut, so coordinates far apart wrap instead of
  // overflowing a signed 32-bit value.
  auto difference = [](Fixed p, Fixed q) { return static_cast<Fixed>(int64_t{p} - q); };
  auto sum = [](Fixed p, Fixed q) { return static_cast<Fixed>(int64_t{p} + q); };
  // Subtracting fixes which side is the front: the ring (0,0,0), (1,0,0), (0,1,0) leaves -1.0 in
  // sums[2], so a ring that runs counter-clockwise seen from +z faces -z.
  sums[0] -= Fixed_mul(difference(a.y, b.y), sum(a.z, b.z));
  sums[1] -= Fixed_mul(difference(a.z, b.z), sum(a.x, b.x));
  sums[2] -= Fixed_mul(difference(a.x, b.x), sum(a.y, b.y));
}

// The sums wrap as 32-bit Fixed values do; they are gathered wider and cut at the end.
Point3 Newell_normal(const int64_t sums[3]) {
  return {static_cast<Fixed>(sums[0]), static_cast<Fixed>(sums[1]), static_cast<Fixed>(sums[2])};
}

void Calculate_face_normal(Face* face) {
  if (face->ring == nullptr) Fatal_error("Fatal Error ! - Face has no vertices to build normal with.");
  int64_t sums[3] = {0, 0, 0};
  // The last node is paired with the head, which closes the polygon; the ring itself ends in a
  // null link.
  for (const Ring_node* node = face->ring; node; node = node->next)
    Add_newell_terms(*node->vertex, *(node->next ? node->next : face->ring)->vertex, sums);
  Point3 n = Newell_normal(sums);
  // This has to come before Make_unit, which would divide by a zero length. A ring of one vertex
  // ends here, since its differences are all 0.
  if (n.x == 0 && n.y == 0 && n.z == 0) Fatal_error("Fatal Error ! - Face has a zero normal");
  Make_unit(face, n.x, n.y, n.z);
  Shade_face(face);
}

void Normalise_face_normal(Face* face) {
  Make_unit(face, face->normal.x, face->normal.y, face->normal.z);
}

int Shade_step(Fixed brightness) {
  // Adding 0.5 before the cast rounds to the nearest step: brightness 0.5 gives 7.5 + 0.5 = 8, and
  // 1.0 gives 15.5, cut to 15.
  return static_cast<int>(Fixed_to_real(brightness) * 15 + 0.5);
}

namespace {

// The light as Shade_face reads it, taken once for a run of faces.
struct Light {
  Point3 vector;
  Fixed diffuse;
  Fixed ambient;
};

Light Current_light() { return {Light_vector, Diffuse_strength, Ambient_level}; }

uint8_t Shaded_index(const Light& light, const Face& face) {
  int64_t dot = int64_t{Fixed_mul(light.vector.x, face.normal.x)} +
                Fixed_mul(light.vector.y, face.normal.y) +
                Fixed_mul(light.vector.z, face.normal.z);
  auto d = static_cast<Fixed>(dot);
  // A negative dot product means the face looks away from the light; it then gets the ambient
  // level alone.
  if (d < 0) d = 0;
  // The sum is 64 bits wide so that it can pass 1.0 and be capped on the next line without
  // wrapping first.
  int64_t lit = int64_t{Fixed_mul(d, light.diffuse)} + light.ambient;
  Fixed b = Fixed_mul(lit > Fixed_one ? Fixed_one : static_cast<Fixed>(lit), face.intensity);
  // Each hue owns 16 neighbouring entries: hue 2 with intensity 0.5 under full ambient light has
  // step 8 and index 2 * 16 + 8 = 40.
  return static_cast<uint8_t>(face.hue * 16 + Shade_step(b));
}

}  // namespace

void Shade_face(Face* face) { face->palette_index = Shaded_index(Current_light(), *face); }

#if TALON_X86
namespace {

// Shaded_index for four faces at once with AVX2, step for step: the products are Fixed_mul's,
// the sums wrap or widen as they do there, and the shade step is the same double arithmetic, so
// every face gets the index the scalar formulas give it.

struct Light_lanes {
  __m256i x, y, z, diffuse, ambient;
};

TALON_AVX2 Light_lanes Lanes_of(const Light& light) {
  return {_mm256_set1_epi64x(light.vector.x), _mm256_set1_epi64x(light.vector.y),
          _mm256_set1_epi64x(light.vector.z), _mm256_set1_epi64x(light.diffuse),
          _mm256_set1_epi64x(light.ambient)};
}

// The faces of `group` (one may stand in several places) lit with the normals `n`.
TALON_AVX2 void Shade_four(const Light_lanes& light, Face* const group[4], const Lanes3& n) {
  const Face& f0 = *group[0];
  const Face& f1 = *group[1];
  const Face& f2 = *group[2];
  const Face& f3 = *group[3];
  const __m256i one = _mm256_set1_epi64x(Fixed_one);
  const __m256i intensity =
      _mm256_setr_epi64x(f0.intensity, f1.intensity, f2.intensity, f3.intensity);
  const __m256i dot = _mm256_add_epi64(
      _mm256_add_epi64(Fixed_products(light.x, n.x), Fixed_products(light.y, n.y)),
      Fixed_products(light.z, n.z));
  const __m128i d = _mm_max_epi32(Low_halves(dot), _mm_setzero_si128());
  const __m256i diffused = Fixed_products(_mm256_cvtepi32_epi64(d), light.diffuse);
  // The product is cut to 32 bits and widened again before the ambient level is added, matching
  // the int64_t{Fixed_mul(...)} of Shaded_index.
  const __m256i lit = _mm256_add_epi64(_mm256_cvtepi32_epi64(Low_halves(diffused)), light.ambient);
  const __m256i capped = _mm256_blendv_epi8(lit, one, _mm256_cmpgt_epi64(lit, one));
  const __m128i brightness = Low_halves(Fixed_products(capped, intensity));
  const __m256d level = _mm256_div_pd(_mm256_cvtepi32_pd(brightness), _mm256_set1_pd(65536.0));
  // The conversion truncates, as the cast in Shade_step does; a rounding one would give other
  // steps.
  const __m128i steps = _mm256_cvttpd_epi32(
      _mm256_add_pd(_mm256_mul_pd(level, _mm256_set1_pd(15)), _mm256_set1_pd(0.5)));
  alignas(16) int32_t step[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(step), steps);
  for (int k = 0; k < 4; ++k) {
    group[k]->palette_index = static_cast<uint8_t>(group[k]->hue * 16 + step[k]);
  }
}

// The face's normal and the Fixed after it, as Load_four reads them.
static_assert(offsetof(Face, normal) + 16 <= sizeof(Face));

// The next four faces from f on (Next_four, with its step) and their normals; returns the face
// after.
TALON_AVX2 Face* Next_four_faces(Face* f, Face* group[4], Fixed* normals[4], intptr_t& step) {
  f = Next_four(f, &Face::next_in_object, group, step);
  for (int k = 0; k < 4; ++k) normals[k] = &group[k]->normal.x;
  return f;
}

[[gnu::target("avx2")]] void Shade_with_avx2(const Light& light, Face* faces) {
  const Light_lanes lanes = Lanes_of(light);
  intptr_t step = 0;
  for (Face* f = faces; f != nullptr;) {
    Face* group[4];
    Fixed* normals[4];
    f = Next_four_faces(f, group, normals, step);
    Shade_four(lanes, group, Load_four(normals));
  }
}

}  // namespace
#endif  // TALON_X86

void Shade_faces(Face* faces, [[maybe_unused]] bool avx2) {
  const Light light = Current_light();
#if TALON_X86
  // Builds without TALON_X86 ignore the flag and take the loop below.
  if (avx2) return Shade_with_avx2(light, faces);
#endif
  for (Face* f = faces; f; f = f->next_in_object) f->palette_index = Shaded_index(light, *f);
}

void Shade_faces(Face* faces) { Shade_faces(faces, Has_avx2); }

#if TALON_X86
[[gnu::target("avx2")]] void Turn_and_shade_with_avx2(Face* faces, const Matrix4& m) {
  const Light_lanes lanes = Lanes_of(Current_light());
  const Turn_lanes turn = Turn_lanes_of(m);
  intptr_t step = 0;
  for (Face* f = faces; f != nullptr;) {
    Face* group[4];
    Fixed* normals[4];
    f = Next_four_faces(f, group, normals, step);
    const Lanes3 turned = Turned(turn, Load_four(normals));
    // All four normals are loaded before any is stored, so a last face repeated to fill the group
    // is turned once and the same result is written again.
    Store_four(turned, normals);
    Shade_four(lanes, group, turned);
  }
}
#endif  // TALON_X86

// Also rebuilds the object's box from its vertex list, so this suits a change of shape, not only
// of normals.
void object3d::Calculate_normals() {
  for (Face* f = faces; f; f = f->next_in_object) Calculate_face_normal(f);
  Bounds box;
  for (const Vertex* v = vertices; v; v = v->next) box.Widen(*v);
  Rebuild_box(*this, box);
}

void object3d::Normalise_normals() {
  for (Face* f = faces; f; f = f->next_in_object) Normalise_face_normal(f);
}
