#pragma once
// A face of plain records for the fill: its corners' screen x, y and depth, its ring in their
// order, and a ring of many corners. Shared by the fill tests and the display benchmark.
#include <cstdint>
#include <vector>

#include "geometry/object3d.h"

struct Corner {
  int16_t x, y, depth;
};

// A ring of `corners` corners (an even number) whose teeth run from right to left across the
// screen with their tips behind the eye, so that every edge crosses the near limit: all edges
// are active at once and the cut points come in the reverse of their order.
inline std::vector<Corner> Near_cut_comb(int corners) {
  std::vector<Corner> comb;
  for (int i = 0; i < corners; ++i) {
    const bool tip = (i & 1) != 0;
    comb.push_back({static_cast<int16_t>(300 - i * 280 / corners),
                    static_cast<int16_t>(tip ? 230 : 10), static_cast<int16_t>(tip ? 0 : 10)});
  }
  return comb;
}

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
