#pragma once
// The clip codes of projected vertices: which edges of the screen and which depth limits a
// vertex lies beyond, as the frame's classification reads them.
#include <cstdint>

#include "geometry/object3d.h"

// Clip code bits of a projected vertex.
constexpr uint8_t Clip_near = 0x20;   // depth below the near limit
constexpr uint8_t Clip_left = 0x08;   // screen x < 0
constexpr uint8_t Clip_right = 0x04;  // screen x > 319
constexpr uint8_t Clip_above = 0x02;  // screen y < 0
constexpr uint8_t Clip_below = 0x01;  // screen y > 239

// The depths, in whole units, that the codes are taken against: a vertex nearer than
// near_limit has Clip_near; one deeper than far_limit keeps its whole object from being drawn.
struct Clip_limits {
  int16_t near_limit, far_limit;
};

inline uint8_t Clip_code(const Vertex& v, Clip_limits limits) {
  uint8_t code = 0;
  if (v.depth < limits.near_limit) code |= Clip_near;
  if (v.screen_x < 0) code |= Clip_left;
  else if (v.screen_x > 319) code |= Clip_right;
  if (v.screen_y < 0) code |= Clip_above;
  else if (v.screen_y > 239) code |= Clip_below;
  return code;
}

// The clip codes of a vertex list from `vertices` on, which is projected: each vertex's code,
// and-ed into clip_and; false at the first vertex beyond the far limit (its code and those after
// it are left as they were). Four vertices at a time with AVX2 (only where Has_avx2) or one at a
// time; both give the same codes.
bool Clip_vertices(Vertex* vertices, bool avx2, Clip_limits limits, uint8_t& clip_and);
