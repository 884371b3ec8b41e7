#pragma once
// A face of plain records for the fill: its corners' screen x, y and depth, its ring in their
// order. Shared by the fill tests and the display benchmark.
#include <cstdint>
#include <vector>

#include "geometry/object3d.h"

struct Corner {
  int16_t x, y, depth;
};

class Corner_face {
 public:
  Corner_face(const std::vector<Corner>& corners, uint8_t colour)
      : vertices_(corners.size()), nodes_(corners.size()) {
    for (size_t i = 0; i < corners.size(); ++i) {
      vertices_[i].screen_x = corners[i].x;
      vertices_[i].screen_y = corners[i].y;
      vertices_[i].depth = corners[i].depth;
      nodes_[i].vertex = &vertices_[i];
      if (i > 0) nodes_[i - 1].next = &nodes_[i];
    }
    face_.ring = nodes_.empty() ? nullptr : &nodes_[0];
    face_.palette_index = colour;
  }
  Corner_face(const Corner_face&) = delete;
  Corner_face& operator=(const Corner_face&) = delete;

  const Face& face() const { return face_; }

 private:
  std::vector<Vertex> vertices_;
  std::vector<Ring_node> nodes_;
  Face face_;
};
