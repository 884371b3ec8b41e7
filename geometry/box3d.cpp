#include "geometry/box3d.h"

namespace {

struct Corner {
  Real x, y, z;
};
constexpr Corner Corner_position[8] = {{0, 0, 0},  {30, 0, 0},  {30, 30, 0}, {0, 30, 0},
                                       {0, 0, 1},  {30, 0, 1},  {30, 30, 1}, {0, 30, 1}};

// The corners of each side in the order they are added to its ring; every normal points out.
constexpr int Side_corners[6][4] = {
    {1, 5, 4, 0},  // y = 0
    {2, 6, 5, 1},  // x = 30
    {3, 7, 6, 2},  // y = 30
    {0, 4, 7, 3},  // x = 0
    {5, 6, 7, 4},  // top
    {2, 1, 0, 3},  // bottom
};

constexpr int Top_corners[4] = {4, 5, 6, 7};

}  // namespace

box3d::~box3d() {
  for (Face& side : sides) Release_face(&side);
}

void box3d::Init_box(Real growth_per_level) {
  Init();
  growth = Real_to_fixed(growth_per_level);
  for (int i = 0; i < 8; ++i)
    Set_vertex(Corner_position[i].x, Corner_position[i].y, Corner_position[i].z, &corners[i]);
  for (Face& side : sides) Add_face(this, 2, 1.0, &side);
  for (int s = 0; s < 6; ++s)
    for (int corner : Side_corners[s]) Add_face_vertex(&corners[corner], &sides[s]);
  // Head first V7 .. V0, as the loader leaves a file that lists V0 to V7.
  vertices = nullptr;
  for (Vertex& corner : corners) {
    corner.next = vertices;
    vertices = &corner;
  }
  Calculate_normals();
  Set_position(15, 15, 0);
}

void box3d::Set_level(Real new_level) {
  level = new_level;
  Fixed height = Fixed_mul(growth, Real_to_fixed(new_level)) + Fixed_one;
  for (int corner : Top_corners) corners[corner].z = height;
  box_max.z = height;
  changed = true;
}
