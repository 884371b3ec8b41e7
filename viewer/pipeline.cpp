#include "viewer/pipeline.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "geometry/object3d.h"
#include "geometry/view.h"
#include "viewer/camera.h"
#include "viewer/fill.h"

int16_t Far_limit = 10000;
uint8_t Depth_key_mode = 4;

namespace {

uint8_t Clip_code(const Vertex& v) {
  uint8_t code = 0;
  if (v.depth < Near_limit) code |= Clip_near;
  if (v.screen_x < 0) code |= Clip_left;
  else if (v.screen_x > 319) code |= Clip_right;
  if (v.screen_y < 0) code |= Clip_above;
  else if (v.screen_y > 239) code |= Clip_below;
  return code;
}

void Draw_no_face(object3d& object) {
  for (Face* face = object.faces; face != nullptr; face = face->next_in_object) face->drawn = false;
}

// Whether the face turns towards the eye: the eye lies on the side its normal points to.
bool Faces_eye(const Face& face) {
  const Vertex& v = *face.ring->vertex;
  const Point3& eye = Camera.eye;
  Fixed d = Wrap_add(Wrap_add(Fixed_mul(Wrap_sub(eye.x, v.x), face.normal.x),
                              Fixed_mul(Wrap_sub(eye.y, v.y), face.normal.y)),
                     Fixed_mul(Wrap_sub(eye.z, v.z), face.normal.z));
  return d > 0;
}

void Classify_face(Face& face) {
  face.drawn = face.ring != nullptr && Faces_eye(face);
  if (!face.drawn) return;
  Fixed nearest = INT32_MAX;
  Fixed farthest = INT32_MIN;
  uint8_t clip_and = 0xFF;
  for (const Ring_node* node = face.ring; node != nullptr; node = node->next) {
    const Vertex& v = *node->vertex;
    if (v.view_z > farthest) farthest = v.view_z;
    if (v.view_z < nearest) nearest = v.view_z;
    clip_and &= v.clip_code;
  }
  if (Depth_key_mode & Key_farthest) {
    face.depth_key = farthest;
  } else if (Depth_key_mode & Key_nearest) {
    face.depth_key = nearest;
  } else {
    face.depth_key = Wrap_add(nearest, static_cast<Fixed>(
                                           static_cast<uint32_t>(Wrap_sub(farthest, nearest)) >> 1));
  }
  if (clip_and != 0) face.drawn = false;
}

void Classify_object(object3d& object) {
  if (!object.visible) {
    Draw_no_face(object);
    return;
  }
  if (!object.changed && !View.changed) return;
  object.changed = false;
  uint8_t clip_and = 0xFF;
  for (Vertex* v = object.vertices; v != nullptr; v = v->next) {
    if (v->depth > Far_limit) {
      Draw_no_face(object);
      return;
    }
    v->clip_code = Clip_code(*v);
    clip_and &= v->clip_code;
  }
  if (clip_and != 0) {
    Draw_no_face(object);
    return;
  }
  for (Face* face = object.faces; face != nullptr; face = face->next_in_object) {
    Classify_face(*face);
  }
}

// The face draw list as an array, and the merge sort's second array; both keep their storage
// from frame to frame.
std::vector<Face*> order;
std::vector<Face*> scratch;

// Merges the runs [begin, middle) and [middle, end) of `from` into `to`, larger keys first and
// the left run first among equal keys.
void Merge(Face* const* from, Face** to, size_t begin, size_t middle, size_t end) {
  size_t left = begin, right = middle, out = begin;
  while (left < middle && right < end) {
    to[out++] = from[right]->depth_key > from[left]->depth_key ? from[right++] : from[left++];
  }
  while (left < middle) to[out++] = from[left++];
  while (right < end) to[out++] = from[right++];
}

}  // namespace

void Classify_faces() {
  for (object3d* object = World_list; object != nullptr; object = object->next) {
    Classify_object(*object);
  }
}

void Sort_faces() {
  order.clear();
  for (Face* face = Face_draw_list; face != nullptr; face = face->next_drawn) order.push_back(face);
  size_t n = order.size();
  if (n < 2) return;
  scratch.resize(n);
  Face** from = order.data();
  Face** to = scratch.data();
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t begin = 0; begin < n; begin += 2 * width) {
      size_t middle = std::min(begin + width, n);
      size_t end = std::min(begin + 2 * width, n);
      if (middle < end && from[middle - 1]->depth_key < from[middle]->depth_key) {
        Merge(from, to, begin, middle, end);
      } else {
        std::copy(from + begin, from + end, to + begin);
      }
    }
    std::swap(from, to);
  }
  Face_draw_list = from[0];
  for (size_t i = 0; i + 1 < n; ++i) from[i]->next_drawn = from[i + 1];
  from[n - 1]->next_drawn = nullptr;
}
