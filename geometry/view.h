#pragma once
// The view that objects are projected with: the viewer's camera and window write it, the
// projection operations of object3d read it.
#include "geometry/object3d.h"

struct View_state {
  Matrix4 matrix;              // world -> view coordinates
  Fixed x_scale = 0, x_offset = 0;
  Fixed y_scale = 0, y_offset = 0;
  Fixed distance = 300 * Fixed_one;  // the projection plane's distance from the eye
  bool changed = true;         // the matrix was rebuilt since the last frame
};

extern View_state View;
