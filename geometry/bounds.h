#pragma once
// The world bounding box of an object, rebuilt from its vertices.
#include "geometry/object3d.h"

inline void Empty_box(object3d& object) {
  object.box_min = {Fixed_max, Fixed_max, Fixed_max};
  object.box_max = {Fixed_min, Fixed_min, Fixed_min};
}

// Both bounds are tested for every vertex, so one vertex can set both.
inline void Widen_box(object3d& object, const Vertex& v) {
  if (v.x < object.box_min.x) object.box_min.x = v.x;
  if (v.x > object.box_max.x) object.box_max.x = v.x;
  if (v.y < object.box_min.y) object.box_min.y = v.y;
  if (v.y > object.box_max.y) object.box_max.y = v.y;
  if (v.z < object.box_min.z) object.box_min.z = v.z;
  if (v.z > object.box_max.z) object.box_max.z = v.z;
}
