#include "geometry/off_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/walk.h"
#include "platform/x86.h"

namespace {

// A view coordinate as Project_point finds it, without its sums' wrap-around: each of the three
// products is Fixed_mul's, rounded to within half a unit of the exact one.
int64_t View_coordinate(const Matrix4& m, int c, const Point3& p) {
  auto product = [](Fixed a, Fixed b) { return (int64_t{a} * b + 0x8000) >> 16; };
  return product(p.x, m.m[c]) + product(p.y, m.m[4 + c]) + product(p.z, m.m[8 + c]) +
         m.m[12 + c];
}

// How far, in units of 2^-16, a vertex's view coordinate may lie from the exact linear one:
// three roundings of half a unit.
constexpr double Coordinate_error = 1.5;

// The corners' real screen coordinate along one axis, from their view coordinates c and z (all
// z > 0): (c x distance / z x scale + offset) / 2^16, in pixels. The pixels of the vertices inside
// the box lie within `error` of the range of the corners' values, as found below.
struct Axis_range {
  double least = INFINITY, most = -INFINITY, error = 0;
};

Axis_range Range(const int64_t (&c)[8], const int64_t (&z)[8], double least_z, Fixed scale,
                 Fixed offset) {
  const double k = static_cast<double>(View.distance) * scale / 65536.0;
  Axis_range range;
  double largest = 0;  // of the pixel's distance from the offset
  for (int i = 0; i < 8; ++i) {
    const double from_offset = static_cast<double>(c[i]) * k / static_cast<double>(z[i]) / 65536;
    const double pixel = from_offset + offset / 65536.0;
    range.least = std::min(range.least, pixel);
    range.most = std::max(range.most, pixel);
    largest = std::max(largest, std::fabs(from_offset));
  }
  // The real value moves by |k| / z / 2^16 a unit of c and by |value - offset| / z a unit of z;
  // a coordinate's error counts twice, once at the corners and once at the vertex inside. The
  // projection's own roundings take the pixel less than one further.
  const double per_unit = (std::fabs(k) / 65536 + largest) / least_z;
  range.error = 2 * 2 * Coordinate_error * per_unit + 1;
  return range;
}

}  // namespace

bool Pass_over_off_screen = true;

bool Passed_over_off_screen(object3d& object, Clip_request& answer) {
  const Walk_note& note = object.walk;
  if (!Pass_over_off_screen || note.box_version != note.version || note.version == 0) return false;
  const Matrix4& m = View.matrix;
  int64_t x[8], y[8], z[8];
  int64_t most_z = INT64_MIN, least_z = INT64_MAX;
  for (int i = 0; i < 8; ++i) {
    const Point3 corner{(i & 1 ? note.high : note.low).x, (i & 2 ? note.high : note.low).y,
                        (i & 4 ? note.high : note.low).z};
    x[i] = View_coordinate(m, 0, corner);
    y[i] = View_coordinate(m, 1, corner);
    z[i] = View_coordinate(m, 2, corner);
    // Far from the 32-bit limits, so that no vertex's sums wrap.
    for (int64_t v : {x[i], y[i], z[i]}) {
      if (v > INT32_MAX / 2 || v < INT32_MIN / 2) return false;
    }
    most_z = std::max(most_z, z[i]);
    least_z = std::min(least_z, z[i]);
  }
  uint8_t code = 0;
  // Nearer than the near limit: every vertex's depth, its view z rounded, below it.
  if (answer.limits.near_limit > 0 &&
      most_z + 2 * Coordinate_error + 0x8000 < int64_t{answer.limits.near_limit} << 16) {
    code = Clip_near;
  } else if (least_z >= 2 * Fixed_one) {
    // In front of the eye, at least two units away: the screen places.
    // (A vertex's z may lie below the corners' least by their errors.)
    const double nearest = static_cast<double>(least_z) - 2 * Coordinate_error;
    const Axis_range column = Range(x, z, nearest, View.x_scale, View.x_offset);
    const Axis_range row = Range(y, z, nearest, View.y_scale, View.y_offset);
    if (column.most + column.error < 0) {
      code = Clip_left;
    } else if (column.least - column.error > 319) {
      code = Clip_right;
    } else if (row.most + row.error < 0) {
      code = Clip_above;
    } else if (row.least - row.error > 239) {
      code = Clip_below;
    }
  }
  if (code == 0) return false;
  answer.clipped = true;
  answer.within_far = true;
  answer.clip_and = code;
  object.walk.pending = true;
  object.walk.pending_near = answer.limits.near_limit;
  object.walk.pending_far = answer.limits.far_limit;
  return true;
}

void Note_off_screen(object3d& object) {
  Walk_note& note = object.walk;
  const Vertex* v = object.vertices;
  if (v == nullptr) return;
  note.low = note.high = {v->x, v->y, v->z};
  for (; v != nullptr; v = v->next) {
    note.low = {std::min(note.low.x, v->x), std::min(note.low.y, v->y),
                std::min(note.low.z, v->z)};
    note.high = {std::max(note.high.x, v->x), std::max(note.high.y, v->y),
                 std::max(note.high.z, v->z)};
  }
  note.box_version = note.version;
}

void Project_pending(object3d& object) {
  const View_state view = View;
  View = Walked_view();
  uint8_t clip_and = 0xFF;
  Project_and_clip_vertex_list(object.vertices, Has_avx2,
                               {object.walk.pending_near, object.walk.pending_far}, clip_and);
  View = view;
  object.walk.pending = false;
}
