#include "viewer/pipeline.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/fixed_avx2.h"
#include "geometry/object3d.h"
#include "geometry/projection.h"
#include "geometry/walk.h"
#include "geometry/view.h"
#include "viewer/camera.h"
#include "viewer/face_sort.h"
#include "viewer/fill.h"

int16_t Far_limit = 10000;
uint8_t Depth_key_mode = 4;

namespace {


// Notes the faces Classify_faces changes for the frame's sort (face_sort.h), until there are so
// many that the sort reads the whole list anyway. The note has room for that many from the
// start, so that a frame allocates nothing unless the list grows.
void Note_classified(Face* face) {
  if (Classified.all) return;
  if (Classified.faces.size() >= Classified.most) {
    Classified.all = true;
    return;
  }
  if (Classified.faces.capacity() < Classified.most) Classified.faces.reserve(2 * Classified.most);
  Classified.faces.push_back(face);
}

void Draw_no_face(object3d& object) {
  for (Face* face = object.faces; face != nullptr; face = face->next_in_object) {
    if (face->drawn) Note_classified(face);
    face->drawn = false;
  }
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

// Whether Classify_faces finds the screen boxes of the faces it looks at: where the fill is about
// to fill nearest first (asked once a frame, not for every face).
bool find_boxes = false;

// A facing face's depth key by Depth_key_mode, from the view z of its nearest and farthest
// corners.
Fixed Depth_key(Fixed nearest, Fixed farthest) {
  if (Depth_key_mode & Key_farthest) return farthest;
  if (Depth_key_mode & Key_nearest) return nearest;
  return Wrap_add(nearest,
                  static_cast<Fixed>(static_cast<uint32_t>(Wrap_sub(farthest, nearest)) >> 1));
}

// The depth key and the clip test of a face that turns towards the eye, and its screen box where
// `box`.
void Classify_facing_face(Face& face, bool box) {
  face.drawn = true;
  Fixed nearest = INT32_MAX;
  Fixed farthest = INT32_MIN;
  uint8_t clip_and = 0xFF;
  // Its corners may have moved: its screen box is found again, here where the fill is about to
  // fill nearest first and the corners are read anyway, else by the fill if it needs it.
  int32_t x_min = INT16_MAX, x_max = INT16_MIN, y_min = INT16_MAX, y_max = INT16_MIN;
  for (const Ring_node* node = face.ring; node != nullptr; node = node->next) {
    const Vertex& v = *node->vertex;
    if (v.view_z > farthest) farthest = v.view_z;
    if (v.view_z < nearest) nearest = v.view_z;
    clip_and &= v.clip_code;
    if (box) {
      x_min = std::min<int32_t>(x_min, v.screen_x);
      x_max = std::max<int32_t>(x_max, v.screen_x);
      y_min = std::min<int32_t>(y_min, v.screen_y);
      y_max = std::max<int32_t>(y_max, v.screen_y);
    }
  }
  if (box) {
    face.screen_box = {static_cast<int16_t>(x_min), static_cast<int16_t>(x_max),
                       static_cast<int16_t>(y_min), static_cast<int16_t>(y_max)};
  } else if (face.screen_box.Known()) {
    face.screen_box = Screen_box{};
  }
  face.depth_key = Depth_key(nearest, farthest);
  if (clip_and != 0) face.drawn = false;
}

void Classify_face(Face& face, bool box) {
  if (face.ring != nullptr && Faces_eye(face)) return Classify_facing_face(face, box);
  face.drawn = false;
}

#if TALON_X86
// The 32-bit words at `offset` in four vertices, one in each lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i Four_words(const Vertex* const v[4],
                                                                     size_t offset) {
  auto word = [offset](const Vertex* vertex) {
    int32_t w;
    std::memcpy(&w, reinterpret_cast<const char*>(vertex) + offset, sizeof w);
    return w;
  };
  return _mm_setr_epi32(word(v[0]), word(v[1]), word(v[2]), word(v[3]));
}

// Which of two numbers Across_lanes keeps: the least or the most, of 32-bit numbers or of pairs
// of 16-bit ones (the low halves and the high halves each on their own).
enum class Keep { Least32, Most32, Least16, Most16 };

template <Keep keep>
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i Pick(__m128i a, __m128i b) {
  if constexpr (keep == Keep::Least32) {
    return _mm_min_epi32(a, b);
  } else if constexpr (keep == Keep::Most32) {
    return _mm_max_epi32(a, b);
  } else if constexpr (keep == Keep::Least16) {
    return _mm_min_epi16(a, b);
  } else {
    return _mm_max_epi16(a, b);
  }
}

// The `keep` of the four 32-bit lanes of `v`, in every lane.
template <Keep keep>
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i Across_lanes(__m128i v) {
  v = Pick<keep>(v, _mm_shuffle_epi32(v, 0x4E));
  return Pick<keep>(v, _mm_shuffle_epi32(v, 0xB1));
}

// Classify_facing_face for a ring of at most four corners, by far the most common, the corners
// in the four lanes of a vector: where there are fewer, the last is taken again, which changes no
// minimum, maximum or AND. A longer ring takes the plain path.
[[gnu::target("avx2")]] void Classify_facing_face_in_lanes(Face& face, bool box) {
  const Vertex* corners[4];
  corners[0] = face.ring->vertex;
  const Ring_node* node = face.ring->next;
  for (int c = 1; c < 4; ++c) {
    corners[c] = corners[c - 1];
    if (node != nullptr) {
      corners[c] = node->vertex;
      node = node->next;
    }
  }
  if (node != nullptr) return Classify_facing_face(face, box);
  const __m128i z = Four_words(corners, offsetof(Vertex, view_z));
  face.depth_key = Depth_key(_mm_cvtsi128_si32(Across_lanes<Keep::Least32>(z)),
                             _mm_cvtsi128_si32(Across_lanes<Keep::Most32>(z)));
  face.drawn = (corners[0]->clip_code & corners[1]->clip_code & corners[2]->clip_code &
                corners[3]->clip_code) == 0;
  if (box) {
    // A corner's screen x and y are two int16 in a row: x in the even 16-bit lanes, y in the odd.
    static_assert(offsetof(Vertex, screen_y) == offsetof(Vertex, screen_x) + 2);
    const __m128i screen = Four_words(corners, offsetof(Vertex, screen_x));
    // x_min, x_max, y_min, y_max, as Screen_box holds them.
    static_assert(sizeof(Screen_box) == 8 && offsetof(Screen_box, x_max) == 2 &&
                  offsetof(Screen_box, y_min) == 4 && offsetof(Screen_box, y_max) == 6);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&face.screen_box),
                     _mm_unpacklo_epi16(Across_lanes<Keep::Least16>(screen),
                                        Across_lanes<Keep::Most16>(screen)));
  } else if (face.screen_box.Known()) {
    face.screen_box = Screen_box{};
  }
}

// Classify_face for an object's faces, the facing test of four faces at a time with AVX2: the
// three products are Fixed_mul's and the sums wrap at 32 bits as there, so every face gets the
// flag and key the scalar formulas give it. The facing ones are classified with their corners in
// lanes.
[[gnu::target("avx2")]] void Classify_faces_with_avx2(Face* face, bool box) {
  const Point3& eye = Camera.eye;
  const __m256i eye_x = _mm256_set1_epi64x(eye.x);
  const __m256i eye_y = _mm256_set1_epi64x(eye.y);
  const __m256i eye_z = _mm256_set1_epi64x(eye.z);
  intptr_t step = 0;
  while (face != nullptr) {
    Face* group[4];  // the last face repeated where fewer are left: it is classified again
    face = Next_four(face, &Face::next_in_object, group, step);
    if (!group[0]->ring || !group[1]->ring || !group[2]->ring || !group[3]->ring) {
      for (Face* f : group) Classify_face(*f, box);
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
        Classify_facing_face_in_lanes(*group[k], box);
      } else {
        group[k]->drawn = false;
      }
    }
  }
}
#endif  // TALON_X86

// The walk's Repeated_faces.
std::vector<Repeated_face> repeated_faces;

// Classify_face for the faces of an object that repeats `first`, classified already: a face that
// its twin has drawn gets the twin's key and box, the others are classified as ever, since only
// a face that turns towards the eye has its key found.
void Classify_as_repeated(const object3d& first, object3d& object) {
  const Face* twin = first.faces;
  for (Face* face = object.faces; face != nullptr; face = face->next_in_object) {
    if (twin->drawn) {
      face->drawn = true;
      face->depth_key = twin->depth_key;
      face->screen_box = twin->screen_box;
      repeated_faces.push_back({face, twin});
    } else {
      Classify_face(*face, find_boxes);
    }
    twin = twin->next_in_object;
  }
}

// `clipped`, where given, holds the clip codes' answer from the object's projection.
void Classify_object(object3d& object, const Clip_request* clipped) {
  if (!object.visible) {
    Draw_no_face(object);
    return;
  }
  if (!object.changed && !View.changed) return;
  if (object.changed && clipped == nullptr) Forget_walk_note(object);
  object.changed = false;
  uint8_t clip_and = 0xFF;
  bool within_far;
  if (clipped != nullptr) {
    clip_and = clipped->clip_and;
    within_far = clipped->within_far;
  } else {
    within_far = Clip_vertices(object.vertices, Has_avx2, {Near_limit, Far_limit}, clip_and);
  }
  if (!within_far) {
    Draw_no_face(object);
    return;
  }
  if (clip_and != 0) {
    Draw_no_face(object);
    return;
  }
  if (clipped != nullptr && clipped->repeats != nullptr) {
    Classify_as_repeated(*clipped->repeats, object);
  } else {
    Classify_face_list(object.faces, Has_avx2, find_boxes);
  }
  for (Face* face = object.faces; face != nullptr && !Classified.all; face = face->next_in_object) {
    Note_classified(face);
  }
}

// What a frame's classification asks once, before it looks at the objects.
void Start_classification() {
  find_boxes = Fill_uses_boxes();
  repeated_faces.clear();
  if (View.changed) Classified.all = true;
}

}  // namespace

void Classify_face_list(Face* faces, [[maybe_unused]] bool avx2, bool boxes) {
#if TALON_X86
  if (avx2) return Classify_faces_with_avx2(faces, boxes);
#endif
  for (Face* face = faces; face != nullptr; face = face->next_in_object) {
    Classify_face(*face, boxes);
  }
}

void Classify_faces() {
  Start_classification();
  for (object3d* object = World_list; object != nullptr; object = object->next) {
    Classify_object(*object, nullptr);
  }
}

void Project_and_classify_faces() {
  Start_classification();
  Start_walk();
  // The objects lie far apart in memory, and the walk would wait on the load of each in turn:
  // those a few ahead in the order the last walk met them are loaded early. Mostly the world
  // list is as it was; where it is not, a load is wasted (a prefetch of storage freed since is
  // harmless).
  static std::vector<object3d*> walked;
  size_t i = 0;
  for (object3d* object = World_list; object != nullptr; object = object->next, ++i) {
    if (i + 8 < walked.size()) {
      const char* ahead = reinterpret_cast<const char*>(walked[i + 8]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    if (i < walked.size()) {
      walked[i] = object;
    } else {
      walked.push_back(object);
    }
    Clip_request request{{Near_limit, Far_limit}};
    Projection_clip_request = &request;
    object->Project_vertices();
    Projection_clip_request = nullptr;
    Classify_object(*object, request.clipped ? &request : nullptr);
  }
  walked.resize(i);
}

const std::vector<Repeated_face>& Repeated_faces() { return repeated_faces; }
