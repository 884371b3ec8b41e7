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

// The face draw list as (key, face) pairs, and the sort's second array; both keep their storage
// from frame to frame. Between sorts, `order` holds the faces in the order the last one left the
// list.
struct Keyed_face {
  uint32_t rank;  // the depth key turned so that the farthest face has the smallest rank
  bool drawn;     // the face's flag when the list was read, for Faces_to_draw
  Face* face;
};
std::vector<Keyed_face> order;
std::vector<Keyed_face> scratch;
std::vector<const Face*> to_draw;

// Calls visit(face, i) for the faces of the draw list in order, i counting from 0, and returns
// how many there are. As long as the list's links agree with `order`, the faces are taken from
// there: then no face's address waits on the load of the one before. Each link is checked before
// the face it leads to is read, so only faces still in the list are ever read. From the first
// face that differs on, the links are followed.
template <typename Visit>
size_t Read_draw_list(Visit visit) {
  size_t i = 0;
  Face* face = Face_draw_list;
  const size_t known = order.size();
  if (known != 0 && face == order[0].face) {
    for (;;) {
      Face* const listed = order[i].face;
      face = listed->next_drawn;
      visit(listed, i);
      if (++i == known || face != order[i].face) break;
    }
  }
  for (; face != nullptr; face = face->next_drawn) visit(face, i++);
  return i;
}

// The drawn faces of `order`, into to_draw (without a jump: half the faces of a scene face away).
void Collect_drawn() {
  to_draw.resize(order.size());
  size_t drawn = 0;
  for (const Keyed_face& keyed : order) {
    to_draw[drawn] = keyed.face;
    drawn += keyed.drawn;
  }
  to_draw.resize(drawn);
}

}  // namespace

void Classify_faces() {
  for (object3d* object = World_list; object != nullptr; object = object->next) {
    Classify_object(*object);
  }
}

// A radix sort, a byte of the rank at a time from the lowest: each pass is stable, so faces with
// equal keys keep their order, and it costs the same whatever the order was. Passes in which
// every face has the same byte are left out; the list is left alone when it is in order already,
// as it mostly is from one frame to the next.
void Sort_faces() {
  // The list into `order`; once a face turns up out of order, the four bytes' counts are
  // gathered while the rest is read.
  uint32_t count[4][256];
  auto add_count = [&count](uint32_t rank) {
    for (int b = 0; b < 4; ++b) ++count[b][rank >> (8 * b) & 0xFF];
  };
  bool in_order = true;
  uint32_t previous = 0;
  const size_t n = Read_draw_list([&](Face* face, size_t i) {
    const uint32_t rank = ~(static_cast<uint32_t>(face->depth_key) ^ 0x80000000u);
    const Keyed_face keyed = {rank, face->drawn, face};
    if (i < order.size())
      order[i] = keyed;
    else
      order.push_back(keyed);
    if (in_order) {
      if (rank >= previous) {
        previous = rank;
        return;
      }
      in_order = false;
      std::fill(&count[0][0], &count[0][0] + 4 * 256, 0u);
      for (size_t j = 0; j < i; ++j) add_count(order[j].rank);
    }
    add_count(rank);
  });
  order.resize(n);
  if (in_order) return Collect_drawn();
  scratch.resize(n);
  Keyed_face* from = order.data();
  Keyed_face* to = scratch.data();
  for (int b = 0; b < 4; ++b) {
    int shift = 8 * b;
    if (count[b][from[0].rank >> shift & 0xFF] == n) continue;
    uint32_t start = 0;
    for (uint32_t& c : count[b]) {
      uint32_t here = c;
      c = start;
      start += here;
    }
    for (size_t i = 0; i < n; ++i) to[count[b][from[i].rank >> shift & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != order.data()) std::swap(order, scratch);
  Face_draw_list = order[0].face;
  for (size_t i = 0; i + 1 < n; ++i) order[i].face->next_drawn = order[i + 1].face;
  order[n - 1].face->next_drawn = nullptr;
  Collect_drawn();
}

const std::vector<const Face*>& Faces_to_draw() { return to_draw; }
