#pragma once
// The view that objects are projected with: the viewer's camera and window write it, the
// projection operations of object3d read it.
#include <cstdint>

#include "geometry/object3d.h"

struct View_state {
  Matrix4 matrix;              // world -> view coordinates: x right, y up, z away from the eye
  Fixed x_scale = 0, x_offset = 0;  // projection plane -> pixel column
  Fixed y_scale = 0, y_offset = 0;  // projection plane -> pixel row
  Fixed distance = 300 * Fixed_one;  // the projection plane's distance from the eye
  bool changed = true;         // the matrix was rebuilt since the last frame
};

extern View_state View;

// The renderer's sums wrap around at 32 bits, as the machine's additions do.
constexpr Fixed Wrap_add(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr Fixed Wrap_sub(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
