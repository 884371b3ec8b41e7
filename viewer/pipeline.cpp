#include "viewer/pipeline.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/draw_list.h"
#include "geometry/fixed_avx2.h"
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

// The clip codes of the vertices from v on, one at a time; false at the first vertex beyond the
// far limit, whose code and those after it are left as they were.
bool Clip_codes_one_at_a_time(Vertex* v, uint8_t& clip_and) {
  for (; v != nullptr; v = v->next) {
    if (v->depth > Far_limit) return false;
    v->clip_code = Clip_code(*v);
    clip_and &= v->clip_code;
  }
  return true;
}

#if TALON_X86
// Clip_codes_one_at_a_time four vertices at a time with AVX2: a vertex's screen x, y and depth,
// the first three 16-bit words of the record, are compared with the limits in the words of one
// 64-bit lane. A group with a vertex beyond the far limit is left to the one-at-a-time loop.
[[gnu::target("avx2")]] bool Clip_codes_with_avx2(Vertex* v, uint8_t& clip_and) {
  static_assert(offsetof(Vertex, screen_x) == 0 && offsetof(Vertex, screen_y) == 2 &&
                offsetof(Vertex, depth) == 4 && offsetof(Vertex, next) >= 8);
  // Per lane, word by word (x, y, depth, the unused fourth): a word below `low` sets the code in
  // `low_codes`, one above `high` the code in `high_codes`; a depth above the far limit shows in
  // `far`.
  const __m256i low = _mm256_set1_epi64x(static_cast<int64_t>(
      uint64_t{0} | uint64_t{0} << 16 | uint64_t{static_cast<uint16_t>(Near_limit)} << 32 |
      uint64_t{0x8000} << 48));
  const __m256i high = _mm256_set1_epi64x(static_cast<int64_t>(
      uint64_t{319} | uint64_t{239} << 16 | uint64_t{static_cast<uint16_t>(Far_limit)} << 32 |
      uint64_t{0x7FFF} << 48));
  const __m256i low_codes = _mm256_set1_epi64x(
      static_cast<int64_t>(uint64_t{Clip_left} | uint64_t{Clip_above} << 16 |
                           uint64_t{Clip_near} << 32));
  const __m256i high_codes =
      _mm256_set1_epi64x(static_cast<int64_t>(uint64_t{Clip_right} | uint64_t{Clip_below} << 16));
  const __m256i far = _mm256_set1_epi64x(static_cast<int64_t>(uint64_t{0xFFFF} << 32));
  intptr_t step = 0;
  while (v != nullptr) {
    Vertex* group[4];  // the last vertex repeated where fewer are left: its code is the same
    Vertex* const rest = Next_four(v, &Vertex::next, group, step);
    int64_t words[4];
    for (int k = 0; k < 4; ++k) std::memcpy(&words[k], group[k], sizeof words[k]);
    const __m256i lanes = _mm256_setr_epi64x(words[0], words[1], words[2], words[3]);
    const __m256i above = _mm256_cmpgt_epi16(lanes, high);
    if (!_mm256_testz_si256(above, far)) return Clip_codes_one_at_a_time(v, clip_and);
    __m256i codes = _mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi16(low, lanes), low_codes),
                                    _mm256_and_si256(above, high_codes));
    codes = _mm256_or_si256(codes, _mm256_srli_epi64(codes, 16));
    codes = _mm256_or_si256(codes, _mm256_srli_epi64(codes, 32));
    alignas(32) uint64_t code[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(code), codes);
    for (int k = 0; k < 4; ++k) {
      group[k]->clip_code = static_cast<uint8_t>(code[k]);
      clip_and &= group[k]->clip_code;
    }
    v = rest;
  }
  return true;
}
#endif  // TALON_X86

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

// The depth key and the clip test of a face that turns towards the eye.
void Classify_facing_face(Face& face) {
  face.drawn = true;
  Fixed nearest = INT32_MAX;
  Fixed farthest = INT32_MIN;
  uint8_t clip_and = 0xFF;
  for (const Ring_node* node = face.ring; node != nullptr; node = node->next) {
    const Vertex& v = *node->vertex;
    if (v.view_z > farthest) farthest = v.view_z;
    if (v.view_z < nearest) nearest = v.view_z;
    clip_and &= v.clip_code;
  }
  // Its corners may have moved: the fill finds its box again.
  if (face.screen_box.Known()) face.screen_box = Screen_box{};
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

void Classify_face(Face& face) {
  if (face.ring != nullptr && Faces_eye(face)) return Classify_facing_face(face);
  face.drawn = false;
}

#if TALON_X86
// Classify_face for an object's faces, the facing test of four faces at a time with AVX2: the
// three products are Fixed_mul's and the sums wrap at 32 bits as there, so every face gets the
// flag and key the scalar formulas give it.
[[gnu::target("avx2")]] void Classify_faces_with_avx2(Face* face) {
  const Point3& eye = Camera.eye;
  const __m256i eye_x = _mm256_set1_epi64x(eye.x);
  const __m256i eye_y = _mm256_set1_epi64x(eye.y);
  const __m256i eye_z = _mm256_set1_epi64x(eye.z);
  intptr_t step = 0;
  while (face != nullptr) {
    Face* group[4];  // the last face repeated where fewer are left: it is classified again
    face = Next_four(face, &Face::next_in_object, group, step);
    if (!group[0]->ring || !group[1]->ring || !group[2]->ring || !group[3]->ring) {
      for (Face* f : group) Classify_face(*f);
      continue;
    }
    // A corner's x, y and z, and a normal's, are three Fixed in a row followed by another.
    static_assert(offsetof(Vertex, view_z) == offsetof(Vertex, x) + 12 &&
                  offsetof(Face, normal) + 16 <= sizeof(Face));
    Fixed* corners[4];
    Fixed* normals[4];
    for (int k = 0; k < 4; ++k) {
      corners[k] = &group[k]->ring->vertex->x;
      normals[k] = &group[k]->normal.x;
    }
    const Lanes3 corner = Load_four(corners);
    const Lanes3 normal = Load_four(normals);
    // The differences wrap as 32-bit ones: only their low halves take part in the products.
    const __m256i d = _mm256_add_epi64(
        _mm256_add_epi64(Fixed_products(_mm256_sub_epi64(eye_x, corner.x), normal.x),
                         Fixed_products(_mm256_sub_epi64(eye_y, corner.y), normal.y)),
        Fixed_products(_mm256_sub_epi64(eye_z, corner.z), normal.z));
    const int facing =
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(Low_halves(d), _mm_setzero_si128())));
    for (int k = 0; k < 4; ++k) {
      if (facing >> k & 1) {
        Classify_facing_face(*group[k]);
      } else {
        group[k]->drawn = false;
      }
    }
  }
}
#endif  // TALON_X86

void Classify_object(object3d& object) {
  if (!object.visible) {
    Draw_no_face(object);
    return;
  }
  if (!object.changed && !View.changed) return;
  object.changed = false;
  uint8_t clip_and = 0xFF;
  if (!Clip_vertices(object.vertices, Has_avx2, clip_and)) {
    Draw_no_face(object);
    return;
  }
  if (clip_and != 0) {
    Draw_no_face(object);
    return;
  }
  Classify_face_list(object.faces, Has_avx2);
}

// The face draw list as (key, face) pairs, and the sort's other arrays; all keep their storage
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
std::vector<Face*> relinked;  // the new order for Reorder_draw_list, which takes its storage

// A face taken out of the order, with its place in the list.
struct Moved_face {
  Keyed_face keyed;
  uint32_t at;
};
std::vector<Moved_face> moved;
std::vector<Moved_face> moved_spare;
std::vector<uint32_t> moved_at;  // their places, ascending

// Calls visit(face, i) for the faces of the draw list in order, i counting from 0, and returns
// how many there are; as_before tells whether they are exactly the faces of `order`. As long
// as the list's links agree with `order`, the faces are taken from there: then no face's address
// waits on the load of the one before. Each link is checked before the face it leads to is read,
// so only faces still in the list are ever read. From the first face that differs on, the links
// are followed.
template <typename Visit>
size_t Read_draw_list(Visit visit, bool& as_before) {
  size_t i = 0;
  Face* face = Face_draw_list;
  const size_t known = order.size();
  if (known != 0 && face == order[0].face) {
    for (;;) {
      Face* const listed = order[i].face;
      // The faces are far apart in memory: the loads of those ahead are started early.
      if (i + 16 < known) __builtin_prefetch(order[i + 16].face);
      face = listed->next_drawn;
      visit(listed, i);
      if (++i == known || face != order[i].face) break;
    }
  }
  as_before = i == known && face == nullptr;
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

// Links the draw list in the order of `order`.
void Relink() {
  relinked.resize(order.size());
  for (size_t i = 0; i < order.size(); ++i) relinked[i] = order[i].face;
  Reorder_draw_list(relinked);
}

uint32_t Rank(const Keyed_face& face) { return face.rank; }
uint32_t Rank(const Moved_face& face) { return face.keyed.rank; }

// Sorts the n items from `items` on by rank, keeping the order of equal ranks, with `spare` as
// room for as many: a radix sort, a byte of the rank at a time from the lowest. Each pass is
// stable, and passes in which every item has the same byte are left out. The result is in
// `items` or in `spare`: the pointer returned.
template <typename Item>
Item* Radix_sort(Item* items, Item* spare, size_t n) {
  uint32_t count[4][256] = {};
  for (size_t i = 0; i < n; ++i) {
    const uint32_t rank = Rank(items[i]);
    for (int b = 0; b < 4; ++b) ++count[b][rank >> (8 * b) & 0xFF];
  }
  Item* from = items;
  Item* to = spare;
  for (int b = 0; b < 4; ++b) {
    const int shift = 8 * b;
    if (count[b][Rank(from[0]) >> shift & 0xFF] == n) continue;
    uint32_t start = 0;
    for (uint32_t& c : count[b]) {
      const uint32_t here = c;
      c = start;
      start += here;
    }
    for (size_t i = 0; i < n; ++i) to[count[b][Rank(from[i]) >> shift & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  return from;
}

// Sorts `items` by rank, keeping the order of equal ranks; `spare` is room.
template <typename Item>
void Sort_by_rank(std::vector<Item>& items, std::vector<Item>& spare) {
  const size_t n = items.size();
  if (n <= 32) {
    // An insertion sort costs less for a few.
    for (size_t i = 1; i < n; ++i) {
      const Item item = items[i];
      size_t j = i;
      for (; j > 0 && Rank(items[j - 1]) > Rank(item); --j) items[j] = items[j - 1];
      items[j] = item;
    }
    return;
  }
  spare.resize(n);
  if (Radix_sort(items.data(), spare.data(), n) != items.data()) std::swap(items, spare);
}

// The order sorted when only some faces are out of their places, as from one frame to the next
// where a few objects moved: the faces that keep a non-decreasing rank with the one before and
// the one after stay where they are, the others are taken out, sorted among themselves and
// merged back, equal ranks by their places in the list. False, with nothing changed, where
// more than one face in eight would be taken out: then a sort of the whole list costs less.
bool Sort_few_moved() {
  const size_t n = order.size();
  moved.clear();
  moved_at.clear();
  const size_t most = n / 8;
  uint32_t last = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t rank = order[i].rank;
    if (rank >= last && (i + 1 == n || rank <= order[i + 1].rank)) {
      last = rank;
      continue;
    }
    if (moved.size() == most) return false;
    moved.push_back({order[i], static_cast<uint32_t>(i)});
    moved_at.push_back(static_cast<uint32_t>(i));
  }
  // By rank, then place: they were taken out in the order of their places.
  Sort_by_rank(moved, moved_spare);
  // The merge, from the list's places: the j-th face kept stands at place j + t, where t faces
  // were taken out before it.
  scratch.resize(n);
  size_t m = 0, t = 0, out = 0;
  for (size_t i = 0; i < n; ++i) {
    if (t < moved_at.size() && moved_at[t] == i) {
      ++t;
      continue;
    }
    const Keyed_face& kept = order[i];
    while (m < moved.size() && (moved[m].keyed.rank < kept.rank ||
                                (moved[m].keyed.rank == kept.rank && moved[m].at < i))) {
      scratch[out++] = moved[m++].keyed;
    }
    scratch[out++] = kept;
  }
  while (m < moved.size()) scratch[out++] = moved[m++].keyed;
  std::swap(order, scratch);
  return true;
}

}  // namespace

bool Clip_vertices(Vertex* vertices, [[maybe_unused]] bool avx2, uint8_t& clip_and) {
#if TALON_X86
  if (avx2) return Clip_codes_with_avx2(vertices, clip_and);
#endif
  return Clip_codes_one_at_a_time(vertices, clip_and);
}

void Classify_face_list(Face* faces, [[maybe_unused]] bool avx2) {
#if TALON_X86
  if (avx2) return Classify_faces_with_avx2(faces);
#endif
  for (Face* face = faces; face != nullptr; face = face->next_in_object) Classify_face(*face);
}

void Classify_faces() {
  for (object3d* object = World_list; object != nullptr; object = object->next) {
    Classify_object(*object);
  }
}

// The list is left alone when it is in order already, as it mostly is from one frame to the
// next; where a few faces are out of their places they are merged back into it, and otherwise
// the whole list is sorted. Every way gives the stable sort of the list by key.
void Sort_faces() {
  size_t descents = 0;  // faces of lower rank than the one before
  uint32_t previous = 0;
  bool as_before = false;
  const size_t n = Read_draw_list(
      [&](Face* face, size_t i) {
        const uint32_t rank = ~(static_cast<uint32_t>(face->depth_key) ^ 0x80000000u);
        const Keyed_face keyed = {rank, face->drawn, face};
        if (i < order.size())
          order[i] = keyed;
        else
          order.push_back(keyed);
        descents += rank < previous;
        previous = rank;
      },
      as_before);
  order.resize(n);
  if (descents == 0) {
    if (!as_before) Relink();
    return Collect_drawn();
  }
  // Each descent takes at least one face out of its place.
  if (descents > n / 8 || !Sort_few_moved()) Sort_by_rank(order, scratch);
  Relink();
  Collect_drawn();
}

const std::vector<const Face*>& Faces_to_draw() { return to_draw; }
