#include "geometry/shading.h"

#include <cmath>

#include "geometry/bounds.h"
#include "platform/fatal.h"

Point3 Light_vector;
Fixed Diffuse_strength = 0;
Fixed Ambient_level = Fixed_one;

namespace {

Fixed Level(Real level) {
  if (level <= 0) return 0;
  if (level >= 1) return Fixed_one;
  return Real_to_fixed(level);
}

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
  if (length == 0) {
    Light_vector = {};
    return;
  }
  Light_vector = {Real_to_fixed(-dx / length), Real_to_fixed(-dy / length),
                  Real_to_fixed(-dz / length)};
}

void Add_newell_terms(const Vertex& a, const Vertex& b, int64_t sums[3]) {
  auto difference = [](Fixed p, Fixed q) { return static_cast<Fixed>(int64_t{p} - q); };
  auto sum = [](Fixed p, Fixed q) { return static_cast<Fixed>(int64_t{p} + q); };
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
  for (const Ring_node* node = face->ring; node; node = node->next)
    Add_newell_terms(*node->vertex, *(node->next ? node->next : face->ring)->vertex, sums);
  Point3 n = Newell_normal(sums);
  if (n.x == 0 && n.y == 0 && n.z == 0) Fatal_error("Fatal Error ! - Face has a zero normal");
  Make_unit(face, n.x, n.y, n.z);
  Shade_face(face);
}

void Normalise_face_normal(Face* face) {
  Make_unit(face, face->normal.x, face->normal.y, face->normal.z);
}

int Shade_step(Fixed brightness) {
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
  if (d < 0) d = 0;
  int64_t lit = int64_t{Fixed_mul(d, light.diffuse)} + light.ambient;
  Fixed b = Fixed_mul(lit > Fixed_one ? Fixed_one : static_cast<Fixed>(lit), face.intensity);
  return static_cast<uint8_t>(face.hue * 16 + Shade_step(b));
}

}  // namespace

void Shade_face(Face* face) { face->palette_index = Shaded_index(Current_light(), *face); }

void Shade_faces(Face* faces) {
  const Light light = Current_light();
  for (Face* f = faces; f; f = f->next_in_object) f->palette_index = Shaded_index(light, *f);
}

void object3d::Calculate_normals() {
  for (Face* f = faces; f; f = f->next_in_object) Calculate_face_normal(f);
  Bounds box;
  for (const Vertex* v = vertices; v; v = v->next) box.Widen(*v);
  Rebuild_box(*this, box);
}

void object3d::Normalise_normals() {
  for (Face* f = faces; f; f = f->next_in_object) Normalise_face_normal(f);
}
