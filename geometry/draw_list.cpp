#include "geometry/draw_list.h"

#include <cstdint>
#include <utility>

namespace {

// The list's order as the last Reorder_draw_list gave it. A face taken out since leaves a
// null entry behind; the faces linked since stand before the first entry. A face's place is
// its entry's index, or Unplaced.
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
  Face_draw_list = n == 0 ? nullptr : placed[0];
  // Mostly the faces keep their links and many their places: only what changed is written, and
  // the faces ahead, far apart in memory, are loaded early.
  for (uint32_t i = 0; i < n; ++i) {
    if (i + 16 < n) __builtin_prefetch(placed[i + 16]);
    Face* const face = placed[i];
    Face* const next = i + 1 < n ? placed[i + 1] : nullptr;
    if (face->next_drawn != next) face->next_drawn = next;
    if (face->draw_place != i) face->draw_place = i;
  }
}

void Reorder_draw_stretch(size_t from, size_t replaced, Face* const* faces, size_t count) {
  Reordered();
  if (count != replaced) placed.resize(from + count);
  for (size_t i = 0; i < count; ++i) {
    Face* const face = faces[i];
    placed[from + i] = face;
    face->draw_place = static_cast<uint32_t>(from + i);
  }
  const size_t end = from + count;
  if (from > 0) placed[from - 1]->next_drawn = from < placed.size() ? placed[from] : nullptr;
  // The faces linked since stood before the first placed one: the head is placed now.
  Face_draw_list = placed.empty() ? nullptr : placed[0];
  for (size_t i = from; i < end; ++i) {
    placed[i]->next_drawn = i + 1 < placed.size() ? placed[i + 1] : nullptr;
  }
}

const std::vector<uint32_t>& Unlinked_places() { return unlinked_places; }

uint64_t Draw_list_reorders() { return reorders; }

void Clear_draw_list() {
  Reordered();
  Face_draw_list = nullptr;
  placed.clear();
}
