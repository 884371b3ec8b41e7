// Projection of objects onto the 320x240 screen with the current view: world to view
// coordinates by the view matrix, then the perspective divide and the window mapping, all in
// 16.16 fixed point. Results that do not fit a 16-bit pixel coordinate saturate to 32767 or
// -32768, which the fill treats as ordinary far-off points.
#include <cstdint>

#include "geometry/view.h"

View_state View;

namespace {

constexpr int16_t Most = 32767;
constexpr int16_t Least = -32768;

// Column c of the view matrix applied to a world point.
inline Fixed View_coordinate(const Matrix4& m, int c, Fixed x, Fixed y, Fixed z) {
  return Wrap_add(Wrap_add(Wrap_add(Fixed_mul(x, m.m[c]), Fixed_mul(y, m.m[4 + c])),
                           Fixed_mul(z, m.m[8 + c])),
                  m.m[12 + c]);
}

// The side a coordinate saturates to: right and up are the plus sides of view x and y, and
// screen rows grow downwards.
inline int16_t Saturated(Fixed c_view, bool row) {
  if (row) return c_view >= 0 ? Least : Most;
  return c_view >= 0 ? Most : Least;
}

// c_view x distance / z_view on the projection plane, then the window's scale and offset,
// rounded half up to a whole pixel. z_view > 0. Inlined, as is Project_point, so that the two
// divisions of a vertex and the next vertex's products overlap.
[[gnu::always_inline]] inline int16_t Project_coordinate(Fixed c_view, Fixed z_view, Fixed scale,
                                                         Fixed offset, bool row) {
  uint64_t magnitude = c_view < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c_view))
                                  : static_cast<uint64_t>(c_view);
  uint64_t product = magnitude * static_cast<uint64_t>(static_cast<uint32_t>(View.distance));
  auto divisor = static_cast<uint64_t>(z_view);
  if ((product >> 32) >= divisor) return Saturated(c_view, row);
  uint64_t q = product / divisor;
  if (product % divisor >= divisor / 2) ++q;
  if (q >= (uint64_t{1} << 31)) return Saturated(c_view, row);
  int64_t plane = c_view < 0 ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);

  int64_t p = plane * scale + 0x8000;
  int64_t high = p >> 32;
  if (high > 0x7FFF || high < -0x8000) return p >= 0 ? Most : Least;
  // p shifted right by 16 fits 32 bits now; each of the two additions may overflow them.
  int32_t pixel = 0;
  if (__builtin_add_overflow(static_cast<int32_t>(p >> 16), offset, &pixel) ||
      __builtin_add_overflow(pixel, 0x8000, &pixel)) {
    return Most;
  }
  return static_cast<int16_t>(pixel >> 16);
}

struct Projected {
  int16_t x, y, depth;
  Fixed view_z;
};

[[gnu::always_inline]] inline Projected Project_point(Fixed x, Fixed y, Fixed z) {
  const Matrix4& m = View.matrix;
  Projected out;
  out.view_z = View_coordinate(m, 2, x, y, z);
  Fixed rounded = Wrap_add(out.view_z, 0x8000);
  out.depth = rounded > 0 ? static_cast<int16_t>(rounded >> 16) : 0;
  Fixed x_view = View_coordinate(m, 0, x, y, z);
  Fixed y_view = View_coordinate(m, 1, x, y, z);
  if (out.view_z <= 0) {
    out.x = Saturated(x_view, false);
    out.y = Saturated(y_view, true);
  } else {
    out.x = Project_coordinate(x_view, out.view_z, View.x_scale, View.x_offset, false);
    out.y = Project_coordinate(y_view, out.view_z, View.y_scale, View.y_offset, true);
  }
  return out;
}

}  // namespace

// Only objects that moved, or all of them after a view change; the changed flag stays set for
// the classification that follows.
void object3d::Project_vertices() {
  if (!visible || !(changed || View.changed)) return;
  for (Vertex* v = vertices; v != nullptr; v = v->next) {
    Projected p = Project_point(v->x, v->y, v->z);
    v->view_z = p.view_z;
    v->depth = p.depth;
    v->screen_x = p.x;
    v->screen_y = p.y;
  }
}

void object3d::Project_position(int16_t& screen_x, int16_t& screen_y, int16_t& depth) {
  Projected p = Project_point(reference.x, reference.y, reference.z);
  screen_x = p.x;
  screen_y = p.y;
  depth = p.depth;
}

void object3d::Screen_extent(int16_t& x_min, int16_t& x_max, int16_t& y_min, int16_t& y_max) {
  if (vertices == nullptr) {
    x_min = x_max = y_min = y_max = 0;
    return;
  }
  x_min = y_min = Most;
  x_max = y_max = Least;
  for (const Vertex* v = vertices; v != nullptr; v = v->next) {
    if (v->screen_x < x_min) x_min = v->screen_x;
    if (v->screen_x > x_max) x_max = v->screen_x;
    if (v->screen_y < y_min) y_min = v->screen_y;
    if (v->screen_y > y_max) y_max = v->screen_y;
  }
}
