#pragma once
// The world bounding box of an object, rebuilt from its vertices.
#include <algorithm>

#include "geometry/object3d.h"

// A box being widened over vertices, kept apart from the object so that it stays in registers.
struct Bounds {
  Point3 min{Fixed_max, Fixed_max, Fixed_max};  // empty: every vertex widens it
  Point3 max{Fixed_min, Fixed_min, Fixed_min};

  // Both bounds are tested for every vertex, so one vertex can set both.
  void Widen(const Vertex& v) {
    min = {std::min(min.x, v.x), std::min(min.y, v.y), std::min(min.z, v.z)};
    max = {std::max(max.x, v.x), std::max(max.y, v.y), std::max(max.z, v.z)};
  }
};

// The object's box over its vertices as they stand.
inline void Rebuild_box(object3d& object, const Bounds& box) {
  object.box_min = box.min;
  object.box_max = box.max;
}
