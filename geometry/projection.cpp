// Projection of an object's vertices with the view (placeholder until the render pipeline lands).
#include "geometry/object3d.h"

void object3d::Project_vertices() {}

void object3d::Project_position(int16_t& screen_x, int16_t& screen_y, int16_t& depth) {
  screen_x = 0;
  screen_y = 0;
  depth = 0;
}

void object3d::Screen_extent(int16_t& x_min, int16_t& x_max, int16_t& y_min, int16_t& y_max) {
  x_min = 0;
  x_max = 0;
  y_min = 0;
  y_max = 0;
}
