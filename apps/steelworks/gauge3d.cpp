/*
 * Shows a value as a column of two rectangles sharing the edge G6 to G3, so moving those two
 * corners grows one part and shrinks the other. Init_gauge has to run first, as it sets the source
 * that Update_gauge reads through a pointer; the value must therefore outlive the gauge's updates.
 */
#include "apps/steelworks/gauge3d.h"

#include "geometry/off_screen.h"

namespace {

enum Corner { G1, G2, G3, G4, G5, G6 };

constexpr Corner Filled_ring[4] = {G1, G2, G3, G6};
constexpr Corner Empty_ring[4] = {G6, G3, G4, G5};

}  // namespace

gauge3d::~gauge3d() {
  Release_face(&filled);
  Release_face(&empty);
}

Real gauge3d::Height_of_source() const {
  // With marks 0 and 200 and length 10, a value of 50 gives 2.5, while 300 gives 15 and is cut to
  // 10. The marks must differ, since their difference is the divisor.
  Real h = (*source - low) / (high - low) * length;
  if (h < 0) return 0;
  if (h > length) return length;
  return h;
}

void gauge3d::Init_gauge(const Real* value, Real low_mark, Real high_mark, Real at_x, Real at_y,
                         Real at_z, Real column_width, Real column_length, uint8_t hue1,
                         Real intensity1, uint8_t hue2, Real intensity2) {
  Init();
  source = value;
  low = low_mark;
  high = high_mark;
  x = at_x;
  y = at_y;
  z = at_z;
  width = column_width;
  length = column_length;
  height = Height_of_source();
  shown_height = height;

  const Real left = x - width / 2, right = x + width / 2;
  Set_vertex(left, y, z, &corners[G1]);
  Set_vertex(right, y, z, &corners[G2]);
  // The shared edge starts halfway up so that both faces have an area when their normals are
  // calculated; Update_gauge then moves it to the true height.
  Set_vertex(right, y, z + length / 2, &corners[G3]);
  Set_vertex(right, y, z + length, &corners[G4]);
  Set_vertex(left, y, z + length, &corners[G5]);
  Set_vertex(left, y, z + length / 2, &corners[G6]);
  // Head first G6 .. G1, as the loader leaves a file that lists G1 to G6.
  vertices = nullptr;
  for (Vertex& corner : corners) {
    corner.next = vertices;
    vertices = &corner;
  }

  Add_face(this, hue1, intensity1, &filled);
  Add_face(this, hue2, intensity2, &empty);
  for (Corner c : Filled_ring) Add_face_vertex(&corners[c], &filled);
  for (Corner c : Empty_ring) Add_face_vertex(&corners[c], &empty);

  Set_position(x, y, z);
  Calculate_normals();
  Update_gauge();
}

void gauge3d::Update_gauge() {
  height = Height_of_source();
  const Fixed top = Real_to_fixed(height);
  // Compared in fixed point, so a change too small to alter the stored corners gives no notice of
  // a move.
  if (corners[G3].z != top || corners[G6].z != top) Before_vertices_move(*this);
  corners[G3].z = top;
  corners[G6].z = top;
  if (height != shown_height) {
    changed = true;
    shown_height = height;
  }
}
