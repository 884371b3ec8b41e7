#pragma once
// The vertex loop of object3d::Project_vertices with the path named: four vertices at a time
// with AVX2 (only where Has_avx2) or one at a time; both give every vertex the same results.
#include <cstdint>

#include "geometry/clip_codes.h"
#include "geometry/object3d.h"

void Project_vertex_list(Vertex* first, bool avx2);

// Project_vertex_list and then Clip_vertices in one walk of the list, so that each vertex is
// loaded once: the same results, and Clip_vertices' answer.
bool Project_and_clip_vertex_list(Vertex* first, bool avx2, Clip_limits limits,
                                  uint8_t& clip_and);

// What the frame's classification asks of object3d::Project_vertices beside the projection: the
// clip codes, found in the same walk of the vertices. Where Projection_clip_request points to a
// request, Project_vertices answers it when it projects (clipped, with Clip_vertices' answer
// and the AND of the codes); an object that was not projected, or whose Project_vertices is
// its own, leaves it unanswered and the classification finds the codes itself.
// Where the object repeats one projected earlier in the walk (geometry/repeats.h), its vertices
// have that object's results copied, and `repeats` names it, for the classification to copy too.
struct Clip_request {
  Clip_limits limits;
  bool clipped = false;
  bool within_far = false;
  uint8_t clip_and = 0xFF;
  const object3d* repeats = nullptr;
};
extern Clip_request* Projection_clip_request;
