// The sort of the face draw list, farthest face first, equal keys in their order in the list: of
// the whole list as it stands (Sort_faces), and the frame's, which sorts again only the faces
// that the classification looked at (Sort_classified_faces). Both keep the list's order in an
// array of entries between sorts, with each face's key, drawn flag and screen box, so that the
// fill reads the frame's faces from there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/draw_list.h"
#include "geometry/object3d.h"
#include "viewer/face_sort.h"
#include "viewer/fill.h"
#include "viewer/pipeline.h"

Classified_faces Classified;

namespace {

// The draw list as entries, in the order the last sort left it, and the sort's other arrays; all
// keep their storage from frame to frame. Between sorts of the whole list `order` may hold holes:
// entries of no face, not drawn, whose ranks keep the array in order. A face that leaves its
// place leaves one there, and a face put in takes up the first one after its new place, so that
// neither shifts the faces beyond, each of which would have its place rewritten in its record.
std::vector<Listed_face> order;
size_t holes = 0;
std::vector<Listed_face> scratch;
std::vector<const Face*> to_draw;
bool to_draw_known = false;  // to_draw holds the drawn faces of `order`
std::vector<Face*> relinked;  // the new order for Reorder_draw_list
// The run boxes of `order` (fill.h), one for each Run_length entries of it.
std::vector<Run_box> runs;

// Forgets the boxes of the runs that hold entries from `from` to `end` of `order`.
void Forget_runs(size_t from, size_t end) {
  if (from >= end) return;
  for (size_t run = from / Run_length; run <= (end - 1) / Run_length; ++run) {
    runs[run].known = false;
  }
}

// Whether `order` stands as the draw list does since the last sort, less the keys and drawn
// flags that the classification changed since and the faces linked and unlinked since: the list
// has not been reordered since by anyone but the sort (reorders_seen).
bool followed = false;
uint64_t reorders_seen = 0;

// The depth key turned so that the farthest face has the smallest rank.
uint32_t Rank_of(const Face& face) {
  return ~(static_cast<uint32_t>(face.depth_key) ^ 0x80000000u);
}

Listed_face Entry_of(Face* face) {
  return {Rank_of(*face), face->drawn, face->screen_box, face};
}

Listed_face Hole(uint32_t rank) { return {rank, false, Screen_box{}, nullptr}; }

// Faces between two holes where the sort spreads them through the list.
constexpr size_t Hole_spacing = 8;

// A face taken out of the order or new to it, with its place in the list: for those new since
// the last sort their place among themselves, for the others `fresh` more than their place in
// `order` (the new ones stand before them all).
struct Moved_face {
  Listed_face entry;
  uint32_t at;
};
uint32_t fresh = 0;  // how many of `moved` are new
std::vector<Moved_face> moved;
std::vector<Moved_face> moved_spare;
std::vector<uint32_t> moved_at;  // their places, ascending

// The places in `order` that the sort empties (of the faces noted by the classification, a face
// may be noted twice, and of those unlinked since), ascending, marked by place as taken, and for
// each of `moved` the place it goes before; the new entries of a stretch of places.
std::vector<uint32_t> taken;
std::vector<uint8_t> taken_mark;
std::vector<uint32_t> gone;  // of the faces unlinked since, ascending: holes from now on
std::vector<uint32_t> insert_at;
std::vector<Listed_face> stretch;
std::vector<Face*> stretch_faces;

// Calls visit(face) for the faces of the draw list in order, and tells whether they are exactly
// the faces of `order`. Where the list's links agree with `order`, the faces are taken from
// there: then no face's address waits on the load of the one before. Each link is checked before
// the face it leads to is read, so only faces still in the list are ever read. Where they differ,
// the links are followed, until a face the last sort placed comes up again (its place in
// `order` holds it): from there on `order` is followed again, so that faces taken out of the
// list or new to it since cost little more than themselves; its holes never match a face.
// `order` is only read.
template <typename Visit>
bool Read_draw_list(Visit visit) {
  const size_t known = order.size();
  size_t next = 0;  // the place in `order` of the face the list should come to next
  bool as_before = true;
  Face* face = Face_draw_list;
  while (face != nullptr) {
    if (next < known && face == order[next].face) {
      for (;;) {
        Face* const listed = order[next].face;
        // The faces are far apart in memory: the loads of those ahead are started early.
        if (next + 16 < known) __builtin_prefetch(order[next + 16].face);
        face = listed->next_drawn;
        visit(listed);
        if (++next == known || face != order[next].face || face == nullptr) break;
      }
      continue;
    }
    as_before = false;
    const uint32_t place = face->draw_place;
    if (place < known && order[place].face == face) {
      next = place;
      continue;
    }
    visit(face);
    face = face->next_drawn;
  }
  return as_before && next == known;
}

// Links the draw list in the order of `order`.
void Relink() {
  relinked.resize(order.size());
  for (size_t i = 0; i < order.size(); ++i) relinked[i] = order[i].face;
  Reorder_draw_list(relinked);
}

uint32_t Rank(const Listed_face& face) { return face.rank; }
uint32_t Rank(const Moved_face& face) { return face.entry.rank; }

// How many ranks have each value of each of their four bytes.
struct Byte_counts {
  uint32_t count[4][256];

  void Clear() { std::fill(&count[0][0], &count[0][0] + 4 * 256, 0u); }
  void Add(uint32_t rank) {
    for (int b = 0; b < 4; ++b) ++count[b][rank >> (8 * b) & 0xFF];
  }
  template <typename Item>
  void Add_all(const Item* items, size_t n) {
    for (size_t i = 0; i < n; ++i) Add(Rank(items[i]));
  }
};

// One stable pass of Radix_sort: the n items of `from` into `to` by the byte of their ranks at
// `shift`. Neighbours mostly share the byte (the list is nearly in order), and a count that the
// item before has just raised is read only once that raise is done; so the items are taken in
// four quarters side by side, each with its own counts, which makes four chains of raises in
// place of one. The quarters' counts start where those of the quarters before them end, so equal
// bytes keep their order.
template <typename Item>
void Radix_pass(const Item* from, Item* to, size_t n, int shift) {
  const size_t quarter = n / 4;
  const size_t begin[4] = {0, quarter, 2 * quarter, 3 * quarter};
  const size_t end[4] = {quarter, 2 * quarter, 3 * quarter, n};
  uint32_t place[4][256] = {};
  auto byte = [&](size_t i) { return Rank(from[i]) >> shift & 0xFF; };
  for (size_t i = 0; i < quarter; ++i) {
    for (int q = 0; q < 4; ++q) ++place[q][byte(begin[q] + i)];
  }
  for (size_t i = begin[3] + quarter; i < n; ++i) ++place[3][byte(i)];
  uint32_t start = 0;
  for (int v = 0; v < 256; ++v) {
    for (int q = 0; q < 4; ++q) {
      const uint32_t here = place[q][v];
      place[q][v] = start;
      start += here;
    }
  }
  for (size_t i = 0; i < quarter; ++i) {
    for (int q = 0; q < 4; ++q) {
      const size_t k = begin[q] + i;
      to[place[q][byte(k)]++] = from[k];
    }
  }
  for (size_t i = begin[3] + quarter; i < end[3]; ++i) to[place[3][byte(i)]++] = from[i];
}

// Sorts the n items from `items` on by rank, keeping the order of equal ranks, with `spare` as
// room for as many and `counts` those of their ranks' bytes: a radix sort, a byte of the rank
// at a time from the lowest. Each pass is stable, and passes in which every item has the same
// byte are left out. The result is in `items` or in `spare`: the pointer returned.
template <typename Item>
Item* Radix_sort(Item* items, Item* spare, size_t n, Byte_counts& counts) {
  Item* from = items;
  Item* to = spare;
  for (int b = 0; b < 4; ++b) {
    const int shift = 8 * b;
    if (counts.count[b][Rank(from[0]) >> shift & 0xFF] == n) continue;
    Radix_pass(from, to, n, shift);
    std::swap(from, to);
  }
  return from;
}

// Sorts `items` by rank, keeping the order of equal ranks; `spare` is room, and `counts`, where
// given, those of the ranks' bytes.
template <typename Item>
void Sort_by_rank(std::vector<Item>& items, std::vector<Item>& spare,
                  Byte_counts* counts = nullptr) {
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
  Byte_counts own;
  if (counts == nullptr) {
    own.Clear();
    own.Add_all(items.data(), n);
    counts = &own;
  }
  spare.resize(n);
  if (Radix_sort(items.data(), spare.data(), n, *counts) != items.data()) std::swap(items, spare);
}

// Whether the draw list is known to stand exactly as the last sort left it, so that
// Refresh_order may read it from `order`: no face unlinked since (Unlinked_places), none linked
// since (they would stand at its head), no reorder or emptying by anyone but the sort, and no
// holes in `order`: as from one frame to the next while the view moves and no picture comes or
// goes.
bool As_last_sorted() {
  return followed && holes == 0 && Draw_list_reorders() == reorders_seen &&
         Unlinked_places().empty() && Face_draw_list == (order.empty() ? nullptr : order[0].face);
}

// Where As_last_sorted holds, refreshes each entry of `order` from its face, in place: its rank,
// drawn flag and box; `descents` is how many have a lower rank than the one before. The faces
// are taken from `order` in turn, without a walk of the links. A program may still have relinked
// the list itself, so each face's link is checked against the entry after it before the face it
// leads to is read: false at the first that differs, with the entries before it refreshed (the
// link-following read takes from `order` only faces and places).
bool Refresh_order(size_t& descents) {
  descents = 0;
  if (order.empty()) return true;
  Listed_face* entry = order.data();
  Listed_face* const last = entry + order.size() - 1;
  uint32_t previous = 0;
  // Refreshes an entry from its face, and gives the face's link. (The face is passed on from
  // the check of the link before, not loaded again.)
  auto refresh = [&](Listed_face& listed, const Face* face) __attribute__((always_inline)) {
    listed.rank = Rank_of(*face);
    listed.drawn = face->drawn;
    listed.box = face->screen_box;
    descents += listed.rank < previous;
    previous = listed.rank;
    return face->next_drawn;
  };
  // The faces are far apart in memory: the loads of those ahead are started early.
  constexpr size_t Ahead = 16;
  Listed_face* const fetched_to = order.size() > Ahead ? last - Ahead : entry;
  const Face* face = entry->face;
  for (; entry != fetched_to; ++entry) {
    __builtin_prefetch(entry[Ahead].face);
    const Face* const next = entry[1].face;
    if (refresh(*entry, face) != next) return false;
    face = next;
  }
  for (; entry != last; ++entry) {
    const Face* const next = entry[1].face;
    if (refresh(*entry, face) != next) return false;
    face = next;
  }
  return refresh(*last, face) == nullptr;
}

// Reads the draw list by its links (Read_draw_list) into `order`, each face's entry built from it,
// where Refresh_order cannot: `descents` as there, and, once a face turns up out of order, the
// bytes of the ranks counted into `counts` for a radix sort while the rest is read. Tells
// whether the list held exactly the faces of `order` before, in its order.
bool Read_list(size_t& descents, Byte_counts& counts) {
  descents = 0;
  uint32_t previous = 0;
  size_t n = 0;
  scratch.resize(std::max<size_t>(order.size(), 16));
  Listed_face* entries = scratch.data();
  const bool as_before = Read_draw_list([&](Face* face) __attribute__((always_inline)) {
    if (n == scratch.size()) {
      scratch.resize(2 * n);
      entries = scratch.data();
    }
    // (Written field by field where it stays, not built elsewhere and copied.)
    Listed_face& entry = entries[n++];
    entry.rank = Rank_of(*face);
    entry.drawn = face->drawn;
    entry.box = face->screen_box;
    entry.face = face;
    if (descents != 0) {
      counts.Add(entry.rank);
    } else if (entry.rank < previous) {
      counts.Clear();
      counts.Add_all(entries, n);
    }
    descents += entry.rank < previous;
    previous = entry.rank;
  });
  scratch.resize(n);
  std::swap(order, scratch);
  holes = 0;
  return as_before;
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
    const Listed_face& kept = order[i];
    while (m < moved.size() && (moved[m].entry.rank < kept.rank ||
                                (moved[m].entry.rank == kept.rank && moved[m].at < i))) {
      scratch[out++] = moved[m++].entry;
    }
    scratch[out++] = kept;
  }
  while (m < moved.size()) scratch[out++] = moved[m++].entry;
  std::swap(order, scratch);
  return true;
}

// Every array the sort works in has room for twice the longest list so far, grown when the list
// outgrows it, so that a frame allocates nothing unless the list grows past all it was before.
// (The holes of `order` are few beside its faces, and do not count: a list that keeps its length
// while faces come and go does not grow the arrays.)
size_t room = 0;

void Keep_room() {
  if (order.size() - holes <= room / 2) return;
  room = 2 * order.size();
  order.reserve(room);
  scratch.reserve(room);
  stretch.reserve(room);
  moved.reserve(room);
  runs.reserve(room / Run_length + 1);
  moved_spare.reserve(room);
  relinked.reserve(room);
  stretch_faces.reserve(room);
  moved_at.reserve(room);
  taken.reserve(room);
  gone.reserve(room);
  insert_at.reserve(room);
  taken_mark.reserve(room);
}

// The sort is done: `order` and the draw list agree, and the classification starts a new note.
void Sorted() {
  Forget_unlinked_places();
  Keep_room();
  followed = true;
  reorders_seen = Draw_list_reorders();
  to_draw_known = false;
  Classified.all = false;
  Classified.faces.clear();
  Classified.most = order.size() / 16;
}

// Whether the face holds its place in `order`: the list has not lost it since the last sort.
bool In_order(const Face* face) {
  const uint32_t place = face->draw_place;
  return place < order.size() && order[place].face == face;
}

void Take(uint32_t place) {
  taken_mark[place] = 1;
  taken.push_back(place);
}

// The faces linked since the last sort, into `moved` in the list's order, and the places of those
// unlinked since, into `gone`; false where they are more than Classified.most (then a sort of the
// whole list costs less) or the list does not go on where the last sort left it.
bool Take_edits() {
  taken.clear();
  gone.clear();
  moved.clear();
  taken_mark.resize(order.size());
  const std::vector<uint32_t>& unlinked = Unlinked_places();
  if (unlinked.size() > Classified.most) return false;
  gone = unlinked;
  for (uint32_t place : gone) taken_mark[place] = 1;
  Face* face = Face_draw_list;
  for (; face != nullptr && !In_order(face); face = face->next_drawn) {
    if (moved.size() == Classified.most) return false;
    moved.push_back({Entry_of(face), static_cast<uint32_t>(moved.size())});
  }
  fresh = static_cast<uint32_t>(moved.size());
  uint32_t first = 0;  // the first place the list keeps
  while (first < order.size() && (taken_mark[first] || order[first].face == nullptr)) ++first;
  return face == (first < order.size() ? order[first].face : nullptr);
}

// Where the faces the classification noted stand in `order`, into `taken` and `moved`, with
// those of Take_edits; false where one of them is not there. A face that holds no place in it is
// new since the last sort, and taken already, or no longer in the list.
bool Take_classified() {
  for (Face* face : Classified.faces) {
    if (face->draw_place == Face::Unplaced) continue;
    if (!In_order(face)) return false;
    const uint32_t place = face->draw_place;
    if (taken_mark[place]) continue;
    Take(place);
    moved.push_back({Entry_of(face), fresh + place});
  }
  return true;
}

// Takes the marks of `taken` and `gone` off again.
void Unmark_taken() {
  for (uint32_t place : taken) taken_mark[place] = 0;
  for (uint32_t place : gone) taken_mark[place] = 0;
}

// The place in `order` before which an entry of this rank from place `at` goes: the first one
// that comes after it by rank, then by place. The places taken still hold their entries as the
// last sort left them, in order along the array with the others. The search starts at `near`
// and goes out from there in steps that double before it halves the last one: a face that moved
// a little from one frame to the next finds its place among entries close by in memory.
uint32_t Insertion_place(uint32_t rank, uint32_t at, uint32_t near) {
  const uint32_t n = static_cast<uint32_t>(order.size());
  auto before = [&](uint32_t place) {
    const uint32_t here = order[place].rank;
    return here < rank || (here == rank && place < at);
  };
  // The place lies in [low, high]: every entry before low goes before it, the one at high not.
  uint32_t low = 0, high = n;
  near = std::min(near, n);
  if (near < n && before(near)) {
    low = near + 1;
    for (uint32_t step = 1; near + step < n; step *= 2) {
      if (!before(near + step)) {
        high = near + step;
        break;
      }
      low = near + step + 1;
    }
  } else {
    high = near;
    for (uint32_t step = 1; step <= near; step *= 2) {
      if (before(near - step)) {
        low = near - step + 1;
        break;
      }
      high = near - step;
    }
  }
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (before(middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// Sorts again the faces the classification noted, taken out of `order` and put back where they
// now go, with the faces new since put in and those gone taken out: a face that leaves where none
// was put in before it leaves a hole, and one put in shifts the entries after it only as far as
// the first hole or place left, or else grows the list at its end. Only those stretches of places
// change, in the array and in the list's links. Returns how many entries it rewrote.
size_t Sort_noted_faces() {
  size_t rewritten = 0;
  std::sort(taken.begin(), taken.end());
  std::sort(gone.begin(), gone.end());
  std::sort(moved.begin(), moved.end(), [](const Moved_face& a, const Moved_face& b) {
    return a.entry.rank < b.entry.rank || (a.entry.rank == b.entry.rank && a.at < b.at);
  });
  insert_at.resize(moved.size());
  // A noted face's search starts at its old place, a new face's at the place found last: the
  // places found come in the order of `moved`.
  uint32_t last = 0;
  for (size_t k = 0; k < moved.size(); ++k) {
    const uint32_t at = moved[k].at < fresh ? 0 : moved[k].at - fresh;
    last = Insertion_place(moved[k].entry.rank, at, moved[k].at < fresh ? last : at);
    insert_at[k] = last;
  }
  const size_t n = order.size();
  size_t r = 0, g = 0, k = 0;
  auto next = [n](const std::vector<uint32_t>& places, size_t i) -> size_t {
    return i < places.size() ? places[i] : n;
  };
  while (r < taken.size() || g < gone.size() || k < moved.size()) {
    const size_t from = std::min({next(taken, r), next(gone, g), next(insert_at, k)});
    if (next(gone, g) == from && next(insert_at, k) != from) {
      // The face is out of the list's links already: only its entry turns into a hole.
      order[from] = Hole(order[from].rank);
      ++holes;
      ++g;
      Forget_runs(from, from + 1);
      continue;
    }
    stretch.clear();
    size_t ahead = 0;  // entries written less entries read
    size_t place = from;
    for (;;) {
      for (; k < moved.size() && insert_at[k] == place; ++k, ++ahead) {
        stretch.push_back(moved[k].entry);
      }
      if (place == n) break;
      const bool noted = next(taken, r) == place;
      if (noted || next(gone, g) == place) {
        // A face leaves: its place makes up for one put in before it, or is a hole.
        noted ? ++r : ++g;
        if (ahead > 0) {
          --ahead;
        } else {
          stretch.push_back(Hole(order[place].rank));
          ++holes;
        }
      } else if (order[place].face == nullptr && ahead > 0) {
        --ahead;
        --holes;
      } else {
        stretch.push_back(order[place]);
      }
      ++place;
      if (ahead == 0) break;
    }
    const size_t replaced = place - from;
    if (stretch.size() > replaced) {
      order.resize(from + stretch.size());
      runs.resize(Run_count(order.size()));
    }
    rewritten += stretch.size();
    std::copy(stretch.begin(), stretch.end(), order.begin() + static_cast<long>(from));
    Forget_runs(from, from + stretch.size());
    stretch_faces.resize(stretch.size());
    for (size_t i = 0; i < stretch.size(); ++i) stretch_faces[i] = stretch[i].face;
    Reorder_draw_stretch(from, replaced, stretch_faces.data(), stretch_faces.size());
  }
  return rewritten;
}

// Rewrites `order` with a hole after each Hole_spacing faces and no others, and the list's links
// and places with it: the faces put in next find one near wherever they go, instead of shifting
// all the faces up to a far one.
void Spread_holes() {
  scratch.clear();
  size_t since = 0;
  for (const Listed_face& entry : order) {
    if (entry.face == nullptr) continue;
    scratch.push_back(entry);
    if (++since == Hole_spacing) {
      scratch.push_back(Hole(entry.rank));
      since = 0;
    }
  }
  holes = scratch.size() / (Hole_spacing + 1);
  std::swap(order, scratch);
  runs.assign(Run_count(order.size()), Run_box{});
  Relink();
}

}  // namespace

// The list is left alone when it is in order already, as it mostly is from one frame to the
// next; where a few faces are out of their places they are merged back into it, and otherwise
// the whole list is sorted. Every way gives the stable sort of the list by key.
void Sort_faces() {
  size_t descents = 0;  // faces of lower rank than the one before
  Byte_counts counts;
  bool counted = false;
  bool as_before = As_last_sorted() && Refresh_order(descents);
  if (!as_before) {
    as_before = Read_list(descents, counts);
    counted = descents != 0;
  }
  runs.assign(Run_count(order.size()), Run_box{});
  if (descents == 0) {
    if (!as_before) Relink();
    return Sorted();
  }
  // Each descent takes at least one face out of its place.
  if (descents > order.size() / 8 || !Sort_few_moved()) {
    Sort_by_rank(order, scratch, counted ? &counts : nullptr);
  }
  Relink();
  Sorted();
}

// Where the list stands as the last sort left it but for faces linked at its head and faces
// unlinked, and the classification has noted the faces it looked at (of each kind no more than
// one in sixteen of the list: with more, sorting the whole list costs less), those faces alone
// are sorted again; else the whole list is, as it is where holes have grown to a quarter of the
// entries (faces unlinked by the thousand), to be rid of them.
void Sort_classified_faces() {
  if (!followed || Classified.all || Draw_list_reorders() != reorders_seen ||
      holes > order.size() / 4) {
    return Sort_faces();
  }
  const bool taken_all = Take_edits() && Take_classified();
  Unmark_taken();
  if (!taken_all) return Sort_faces();
  const size_t rewritten = moved.empty() && gone.empty() ? 0 : Sort_noted_faces();
  // Where there are too few holes, or faces that keep moving one way have carried them off, the
  // faces put in shift many others: the holes are spread again before that costs more than
  // spreading them. (Only then: the fill of a list that stands still costs more with holes.)
  if (rewritten > order.size() / 16) Spread_holes();
  Sorted();
}

const std::vector<const Face*>& Faces_to_draw() {
  if (!to_draw_known) {
    // (Without a jump: half the faces of a scene face away.)
    to_draw.resize(order.size());
    size_t drawn = 0;
    for (const Listed_face& entry : order) {
      to_draw[drawn] = entry.face;
      drawn += entry.drawn;
    }
    to_draw.resize(drawn);
    to_draw_known = true;
  }
  return to_draw;
}

std::vector<Listed_face>& Listed_faces() { return order; }

std::vector<Run_box>& Listed_runs() { return runs; }
