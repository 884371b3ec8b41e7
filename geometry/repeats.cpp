#include "geometry/repeats.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// An object met in the walk, by its key: the first one met with that key.
struct Met {
  uint64_t key = 0;
  uint32_t walk = 0;  // the walk it was met in; other walks' entries are free places
  bool answered = false;
  const object3d* object = nullptr;
  Clip_request answer{};
};

std::vector<Met> table(256);  // a power of two, never more than half taken
uint32_t walk = 0;
size_t met = 0;

uint64_t Mixed(uint64_t h, Fixed value) {
  h ^= static_cast<uint32_t>(value);
  return h * 0x9E3779B97F4A7C15ull;
}

uint64_t Mixed(uint64_t h, const Point3& p) { return Mixed(Mixed(Mixed(h, p.x), p.y), p.z); }

// What few objects but repeats share: the reference point, the box, the first vertex and the
// first face's normal. Objects with the same key are compared whole before either is taken
// for the other's repeat.
uint64_t Key_of(const object3d& object) {
  uint64_t h = Mixed(Mixed(Mixed(1, object.reference), object.box_min), object.box_max);
  if (const Vertex* v = object.vertices) h = Mixed(h, Point3{v->x, v->y, v->z});
  if (const Face* f = object.faces) h = Mixed(h, f->normal);
  return h;
}

// The place of `key` in this walk's table: where it was met, or the free place it goes to.
Met& Place_of(uint64_t key) {
  const size_t mask = table.size() - 1;
  size_t i = (key >> 32 ^ key) & mask;
  while (table[i].walk == walk && table[i].key != key) i = (i + 1) & mask;
  return table[i];
}

// Room for one more met object, the table twice as large where it would be over half taken.
void Keep_room() {
  if (2 * (met + 1) <= table.size()) return;
  const std::vector<Met> kept = std::move(table);
  table.assign(2 * kept.size(), Met{});
  for (const Met& entry : kept) {
    if (entry.walk == walk) Place_of(entry.key) = entry;
  }
}

bool Same(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool Same_place(const Vertex& u, const Vertex& v) { return u.x == v.x && u.y == v.y && u.z == v.z; }

// Whether the two rings have corners at the same world places, in the same order.
bool Same_world_corners(const Ring_node* a, const Ring_node* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    if (!Same_place(*a->vertex, *b->vertex)) return false;
  }
  return a == nullptr && b == nullptr;
}

// Whether `b` repeats `a`.
bool Same_shape(const object3d& a, const object3d& b) {
  const Vertex* u = a.vertices;
  const Vertex* v = b.vertices;
  for (; u != nullptr && v != nullptr; u = u->next, v = v->next) {
    if (!Same_place(*u, *v)) return false;
  }
  if (u != nullptr || v != nullptr) return false;
  const Face* f = a.faces;
  const Face* g = b.faces;
  for (; f != nullptr && g != nullptr; f = f->next_in_object, g = g->next_in_object) {
    if (!Same(f->normal, g->normal) || !Same_world_corners(f->ring, g->ring)) return false;
  }
  return f == nullptr && g == nullptr;
}

}  // namespace

bool Find_repeats = true;

void Start_repeats() {
  if (++walk == 0) {
    // (Once in four thousand million walks: no entry of an earlier one may pass for this one.)
    for (Met& entry : table) entry = Met{};
    walk = 1;
  }
  met = 0;
}

const object3d* Repeated_object(object3d& object, Clip_request& answer) {
  if (!Find_repeats) return nullptr;
  Walk_note& note = object.walk;
  if (note.key_version != note.version) {
    note.key = Key_of(object);
    note.key_version = note.version;
  }
  Met& place = Place_of(note.key);
  if (place.walk != walk) {
    Keep_room();
    Place_of(note.key) = {note.key, walk, false, &object, {}};
    ++met;
    return nullptr;
  }
  if (!place.answered) return nullptr;
  const object3d& first = *place.object;
  if (note.checked != first.walk.version || note.checked_own != note.version) {
    note.same = Same_shape(first, object);
    note.checked = first.walk.version;
    note.checked_own = note.version;
  }
  if (!note.same) return nullptr;
  answer = place.answer;
  return &first;
}

void Answer_repeats(const object3d& object, const Clip_request& answer) {
  Met& place = Place_of(object.walk.key);
  if (place.walk != walk || place.object != &object) return;
  place.answered = true;
  place.answer = answer;
}

void Copy_projection(const object3d& from, object3d& to) {
  const Vertex* u = from.vertices;
  for (Vertex* v = to.vertices; v != nullptr; v = v->next, u = u->next) {
    v->screen_x = u->screen_x;
    v->screen_y = u->screen_y;
    v->depth = u->depth;
    v->view_z = u->view_z;
    v->clip_code = u->clip_code;
  }
}
