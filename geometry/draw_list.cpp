#include "geometry/draw_list.h"

#include <cstdint>
#include <utility>

namespace {

// The list's order as the last reordering gave it. A face taken out since leaves a null entry
// behind, as may the reordering; the faces linked since stand before the first entry. A face's
// place is its entry's index, or Unplaced.
std::vector<Face*> placed;

std::vector<uint32_t> unlinked_places;  // of the placed faces taken out since
uint64_t reorders = 0;

// A new order replaces the last: the faces unlinked from the old one are forgotten with it.
void Reordered() {
  ++reorders;
  unlinked_places.clear();
}

// Whether the face holds the place the last reordering gave it: it has not left the list since.
bool Placed(const Face* face) {
  const uint32_t place = face->draw_place;
  return place < placed.size() && placed[place] == face;
}

// The link that points to the face: found from its predecessor in `placed` where the links
// still agree with it, else by a walk from the head of the list.
Face** Link_to(const Face* face) {
  const uint32_t place = face->draw_place;
  if (Placed(face)) {
    for (uint32_t before = place; before-- > 0;) {
      Face* previous = placed[before];
      if (previous == nullptr) continue;
      if (previous->next_drawn == face) return &previous->next_drawn;
      break;
    }
  }
  for (Face** link = &Face_draw_list; *link != nullptr; link = &(*link)->next_drawn) {
    if (*link == face) return link;
  }
  return nullptr;
}

void Unplace(Face* face) {
  if (Placed(face)) {
    placed[face->draw_place] = nullptr;
    unlinked_places.push_back(face->draw_place);
  }
  face->draw_place = Face::Unplaced;
}

}  // namespace

void Link_drawn_face(Face* face) {
  Unplace(face);
  face->next_drawn = Face_draw_list;
  Face_draw_list = face;
}

void Unlink_drawn_face(Face* face) {
  Face** link = Face_draw_list == face ? &Face_draw_list : Link_to(face);
  if (link != nullptr) *link = face->next_drawn;
  Unplace(face);
}

void Reorder_draw_list(const std::vector<Face*>& faces) {
  Reordered();
  // (Grown with room to spare, as the list grows from frame to frame.)
  if (placed.capacity() < faces.size()) placed.reserve(2 * faces.size());
  placed = faces;
  const uint32_t n = static_cast<uint32_t>(placed.size());
  // Mostly the faces keep their links and many their places: only what changed is written, and
  // the faces ahead, far apart in memory, are loaded early.
  Face** link = &Face_draw_list;
  for (uint32_t i = 0; i < n; ++i) {
    if (i + 16 < n) __builtin_prefetch(placed[i + 16]);
    Face* const face = placed[i];
    if (face == nullptr) continue;
    if (*link != face) *link = face;
    if (face->draw_place != i) face->draw_place = i;
    link = &face->next_drawn;
  }
  if (*link != nullptr) *link = nullptr;
}

void Reorder_draw_stretch(size_t from, size_t replaced, Face* const* faces, size_t count) {
  Reordered();
  if (placed.capacity() < from + count) placed.reserve(2 * (from + count));
  if (count != replaced) placed.resize(from + count);
  for (size_t i = 0; i < count; ++i) {
    // (The faces are far apart in memory: those ahead are loaded early.)
    if (i + 16 < count) __builtin_prefetch(faces[i + 16], 1);
    Face* const face = faces[i];
    placed[from + i] = face;
    if (face != nullptr) face->draw_place = static_cast<uint32_t>(from + i);
  }
  // Linked from the last face before the stretch, or from the head, to the first one after it.
  size_t before = from;
  while (before > 0 && placed[before - 1] == nullptr) --before;
  Face** link = before == 0 ? &Face_draw_list : &placed[before - 1]->next_drawn;
  const size_t end = from + count;
  for (size_t i = from; i < end; ++i) {
    if (placed[i] == nullptr) continue;
    *link = placed[i];
    link = &placed[i]->next_drawn;
  }
  size_t after = end;
  while (after < placed.size() && placed[after] == nullptr) ++after;
  *link = after < placed.size() ? placed[after] : nullptr;
  // The faces linked since stood before the first placed one: the head is placed now.
  if (before > 0) {
    size_t first = 0;
    while (placed[first] == nullptr) ++first;
    Face_draw_list = placed[first];
  }
}

void Forget_unlinked_places() { unlinked_places.clear(); }

const std::vector<uint32_t>& Unlinked_places() { return unlinked_places; }

uint64_t Draw_list_reorders() { return reorders; }

void Clear_draw_list() {
  Reordered();
  Face_draw_list = nullptr;
  placed.clear();
}
