#pragma once
// The drawing page's coverage while a list of faces is filled nearest first: the pixels that
// nearer faces have written, row by row, so that each face writes only those that no nearer face
// covers. Each pixel then keeps the colour of the nearest face that covers it, the one that
// painting the list farthest first writes last: the pictures are the same, ties included, and a
// face hidden behind nearer ones costs its setup, not its pixels. The fill's own files share it.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "geometry/object3d.h"
#include "viewer/display.h"
#include "viewer/fill.h"
#include "viewer/fill_paths.h"

namespace fill_coverage {

constexpr int Words = (Screen_width + 63) / 64;  // of 64 pixels, in a row

struct Coverage {
  // A set bit: the pixel is covered. A row has room for more words than it uses, so that a
  // span's word after its first one is always there (and covers nothing past the row).
  alignas(64) uint64_t bits[Screen_height][8];
  int32_t covered;  // pixels
  size_t faces;     // faces to draw that Nearest_first came to
  size_t hidden;    // of them, those it passed over
};
extern Coverage Page;

// Nothing covered.
void Reset();

// Whether every pixel of the rectangle that lies on the screen is covered (so also where none
// does): then a face within it changes no pixel.
bool Box_covered(int32_t x_min, int32_t x_max, int32_t y_min, int32_t y_max);

inline bool Page_covered() { return Page.covered == Screen_width * Screen_height; }

// The face's screen box, from its corners.
inline Screen_box Box_of(const Face& face) {
  int32_t x_min = INT16_MAX, x_max = INT16_MIN, y_min = INT16_MAX, y_max = INT16_MIN;
  for (const Ring_node* node = face.ring; node; node = node->next) {
    const Vertex& v = *node->vertex;
    x_min = std::min<int32_t>(x_min, v.screen_x);
    x_max = std::max<int32_t>(x_max, v.screen_x);
    y_min = std::min<int32_t>(y_min, v.screen_y);
    y_max = std::max<int32_t>(y_max, v.screen_y);
  }
  return {static_cast<int16_t>(x_min), static_cast<int16_t>(x_max), static_cast<int16_t>(y_min),
          static_cast<int16_t>(y_max)};
}

// The two kinds of lists the fill takes: faces to draw, or Draw_frame's list, whose faces not
// drawn are passed over and whose entries keep the faces' screen boxes (fill.h).
inline const Face* Face_to_draw(const Face* face) { return face; }
inline const Face* Face_to_draw(const Listed_face& entry) {
  return entry.drawn ? entry.face : nullptr;
}

// The face's screen box, which every pixel of it lies within (an edge's x stays between those of
// its ends, and a cut point between the corners it joins). A face of a plain list has its box
// found from its corners; an entry of Draw_frame's list keeps it, and one not known yet is found
// and kept in the entry and the face for the frames after.
inline Screen_box Box_of(const Face* face) { return Box_of(*face); }
inline Screen_box Box_of(Listed_face& entry) {
  if (!entry.box.Known()) entry.box = entry.face->screen_box = Box_of(*entry.face);
  return entry.box;
}

// Whether `box` lies within `outer`.
inline bool Within(const Screen_box& box, const Screen_box& outer) {
  return box.x_min >= outer.x_min && box.x_max <= outer.x_max && box.y_min >= outer.y_min &&
         box.y_max <= outer.y_max;
}

// The boxes last found covered, which stay covered while the list is filled. Copies of a picture
// waiting on top of each other give runs of faces with equal keys, which keep their order in the
// list: the faces of one copy, then the same faces of the next, so that the same few boxes come
// round in turns. A box within one of them is covered too, without a look at its rows.
class Covered_boxes {
 public:
  bool Hold(const Screen_box& box) const {
    for (const Screen_box& covered : boxes_) {
      if (Within(box, covered)) return true;
    }
    return false;
  }
  void Add(const Screen_box& box) {
    boxes_[next_] = box;
    next_ = (next_ + 1) % Kept;
  }

 private:
  static constexpr int Kept = 4;
  // A place not taken yet: no known box lies within it, as none has x_min above x_max.
  static constexpr Screen_box None = {INT16_MAX, INT16_MIN, INT16_MAX, INT16_MIN};
  Screen_box boxes_[Kept] = {None, None, None, None};
  int next_ = 0;
};

// The faces filled so far while a list is filled nearest first, by their screen boxes, the last
// of each box kept. A face whose corners are exactly those of a face filled already (copies of a
// picture on top of each other give many) lies on no pixel that face has not covered: the fill
// reads only the corners' screen x, y and depth. Boxes of partly covered faces are seldom covered
// whole, so without this every copy behind the nearest one would be filled to write nothing.
class Filled_faces {
 public:
  // Whether a face filled already has the face's corners; else the face is kept as the one
  // filled last with its box.
  bool Copy_of_filled(const Face& face, const Screen_box& box);
  // Forgets every face kept: a new list is filled.
  void Forget();

 private:
  struct Kept {
    uint32_t generation = 0;
    Screen_box box;
    const Face* face = nullptr;
  };
  static constexpr size_t Size = 1024;  // a power of two
  Kept kept_[Size];
  uint32_t generation_ = 1;
};
extern Filled_faces Filled;

// A plain list's faces lie far apart in memory, and each is read: the loads of those a few ahead
// are started early. Draw_frame's entries lie in a row, and most of their faces are not read.
inline void Read_ahead(const std::vector<const Face*>& faces, size_t i) {
  if (i >= 16) __builtin_prefetch(faces[i - 16]);
}
inline void Read_ahead(const std::vector<Listed_face>&, size_t) {}

// The run boxes of Draw_frame's list while Fill_listed_faces fills it, where it has them.
extern std::vector<Run_box>* Runs;

// The boxes of the run of entries from `first` to `end`, their screen boxes found where not known.
Run_box Run_box_of(std::vector<Listed_face>& list, size_t first, size_t end);

// Whether each of the run's boxes is covered (so also where it has none); those found so join
// `covered`.
bool Run_covered(const Run_box& run, Covered_boxes& covered);

// Nearest_first's look at the face of list[i]: fill(face) unless the face is not drawn or its box
// is covered. False where the page is covered already: then it and the faces before it are
// counted passed over, and the list is done.
template <typename List, typename Fill>
[[gnu::always_inline]] inline bool Look_at(List& list, size_t i, Covered_boxes& covered,
                                           Fill& fill) {
  const Face* const face = Face_to_draw(list[i]);
  if (face == nullptr) return true;
  if (Page_covered()) {
    Page.faces += i + 1;
    Page.hidden += i + 1;
    return false;
  }
  Read_ahead(list, i);
  ++Page.faces;
  const Screen_box box = Box_of(list[i]);
  if (covered.Hold(box)) {
    ++Page.hidden;
  } else if (Box_covered(box.x_min, box.x_max, box.y_min, box.y_max)) {
    ++Page.hidden;
    covered.Add(box);
  } else if (Filled.Copy_of_filled(*face, box)) {
    ++Page.hidden;
  } else {
    fill(*face);
  }
  return true;
}

// Frames a run whose merged box was found not covered is filled face by face before its box is
// looked at again (Run_box::wait).
constexpr uint8_t Run_wait = 7;

// A run of boxes kept apart with at least this many drawn faces for each box repeats them: where
// it is not covered, the nearest of its copies shows and hides the rest.
constexpr int Repeats = 4;

// Nearest_first by runs, for Draw_frame's list with its run boxes: a run whose boxes are covered
// is passed over whole, as each of its drawn faces, whose boxes lie within them, would be. The
// boxes are kept from frame to frame until the sort rewrites one of the run's entries, so that
// the many faces standing still behind nearer ones cost one look a run. A run that repeats a few
// boxes and is not covered yet is looked at again after each face it fills, once flush() has
// drawn the faces fill() took (it tells whether there were any): mostly the first copy covers
// the rest. Gives the pixels and counts the faces as the look at each face does.
template <typename Fill, typename Flush>
void Nearest_first_by_runs(std::vector<Listed_face>& list, std::vector<Run_box>& runs,
                           Covered_boxes& covered, Fill& fill, Flush& flush) {
  for (size_t run = runs.size(); run-- > 0;) {
    const size_t first = run * Run_length;
    const size_t end = std::min(list.size(), first + Run_length);
    Run_box& whole = runs[run];
    bool repeats = false;
    if (whole.wait > 0) {
      --whole.wait;
    } else if (!Page_covered()) {
      if (!whole.known) whole = Run_box_of(list, first, end);
      // The faces that fill() keeps cover their pixels only once drawn.
      if (Run_covered(whole, covered) || (flush() && Run_covered(whole, covered))) {
        Page.faces += whole.drawn;
        Page.hidden += whole.drawn;
        continue;
      }
      if (whole.merged) {
        whole.wait = Run_wait;
      } else {
        repeats = whole.drawn >= Repeats * whole.boxes;
      }
    }
    const size_t looked_before = Page.faces;
    for (size_t i = end; i-- > first;) {
      const size_t shown = Page.faces - Page.hidden;
      if (!Look_at(list, i, covered, fill)) return;
      if (!repeats || Page.faces - Page.hidden == shown) continue;
      flush();
      if (Run_covered(whole, covered)) {
        const size_t rest = whole.drawn - (Page.faces - looked_before);
        Page.faces += rest;
        Page.hidden += rest;
        break;
      }
    }
  }
}

// Calls fill(face) for the faces of the list whose boxes are not covered, from the last to the
// first, until the page is covered. (A face found hidden stays so: the faces drawn after it only
// cover more.) Counts the faces in Page.faces and those passed over in Page.hidden. fill() may
// keep a face to draw with others; flush() draws those it keeps and tells whether it kept any.
template <typename List, typename Fill, typename Flush>
void Nearest_first(List& list, Fill fill, Flush flush) {
  Covered_boxes covered;
  if constexpr (std::is_same_v<List, std::vector<Listed_face>>) {
    if (Runs != nullptr) return Nearest_first_by_runs(list, *Runs, covered, fill, flush);
  }
  for (size_t i = list.size(); i-- > 0;) {
    if (!Look_at(list, i, covered, fill)) return;
  }
}

// Writes the pixels of `open`, a word's bits for the 64 pixels from `at` on, in the colour
// repeated in `pattern`: a run of them at a time.
inline void Write_open(uint8_t* at, uint64_t open, uint64_t pattern) {
  while (open != 0) {
    const int start = std::countr_zero(open);
    const int run = std::countr_one(open >> start);
    fill_paths::Fill_pixels(at + start, run, pattern);
    open &= open + (uint64_t{1} << start);  // clears the run just written
  }
}

// A span of more than two words (rare: most spans are narrower than 64 pixels), covered and its
// uncovered pixels written a run at a time; returns how many there were.
int Cover_wide(uint8_t* row, int y, int32_t xl, int32_t xr, uint64_t pattern);

// What of a span of up to two words was not covered yet: nothing, one run of pixels from `from`
// to `to` (all of them, as mostly, or all but those at its ends that a neighbouring face
// covers), or pixels apart, those of `open` in its first word and its second. `newly` counts
// them.
struct Uncovered {
  enum { None, Run, Apart } part;
  int32_t from, to;
  uint64_t open[2];
  int32_t newly;
};

// Marks pixels xl <= xr of row y of the screen covered, which lie within two words of the
// row, and tells which were not covered before. Worked out without a jump up to the test whether
// it was open whole: whether a span crosses from one word into the next is as likely as not.
[[gnu::always_inline]] inline Uncovered Cover(int y, int32_t xl, int32_t xr) {
  uint64_t* const bits = &Page.bits[y][xl >> 6];
  const bool two = (xr >> 6) != (xl >> 6);
  const uint64_t all = ~uint64_t{0};
  const uint64_t head = all << (xl & 63);
  const uint64_t tail = all >> (63 - (xr & 63));
  const uint64_t first = head & (two ? all : tail);
  const uint64_t second = two ? tail : 0;
  Uncovered found;
  found.open[0] = first & ~bits[0];
  found.open[1] = second & ~bits[1];
  bits[0] |= first;
  bits[1] |= second;
  if (found.open[0] == first && found.open[1] == second) {
    found = {Uncovered::Run, xl, xr, {}, xr - xl + 1};
    return found;
  }
  found.newly = std::popcount(found.open[0]) + std::popcount(found.open[1]);
  if (found.newly == 0) {
    found.part = Uncovered::None;
    return found;
  }
  const int32_t base = xl & ~63;
  found.from = base + (found.open[0] != 0 ? std::countr_zero(found.open[0])
                                          : 64 + std::countr_zero(found.open[1]));
  found.to = base + (found.open[1] != 0 ? 127 - std::countl_zero(found.open[1])
                                        : 63 - std::countl_zero(found.open[0]));
  found.part = found.newly == found.to - found.from + 1 ? Uncovered::Run : Uncovered::Apart;
  return found;
}

// Whether the span xl <= xr lies within two words of its row.
inline bool Wide(int32_t xl, int32_t xr) { return (xr >> 6) - (xl >> 6) > 1; }

// Pixels xl to xr of row y of the screen (0 <= xl, xr < Screen_width; none where xr < xl),
// whose pixel bytes start at `row`: those not covered yet get the colour repeated in `pattern`,
// and are covered from now on. Returns how many they were, for the face to add to
// Page.covered once it is drawn.
[[gnu::always_inline]] inline int Span(uint8_t* row, int y, int32_t xl, int32_t xr,
                                       uint64_t pattern) {
  if (xr < xl) return 0;
  if (Wide(xl, xr)) return Cover_wide(row, y, xl, xr, pattern);
  const Uncovered found = Cover(y, xl, xr);
  if (found.part == Uncovered::Run) {
    fill_paths::Fill_pixels(row + found.from, found.to - found.from + 1, pattern);
  } else if (found.part == Uncovered::Apart) {
    Write_open(row + (xl & ~63), found.open[0], pattern);
    Write_open(row + (xl & ~63) + 64, found.open[1], pattern);
  }
  return found.newly;
}

#if TALON_X86
// Span where the processor has AVX2: a run is written as the common face's path writes a span,
// the colour repeated in `pattern16` too.
TALON_AVX2 int Span_avx2(uint8_t* row, int y, int32_t xl, int32_t xr, uint64_t pattern,
                         __m128i pattern16) {
  if (xr < xl) return 0;
  if (Wide(xl, xr)) return Cover_wide(row, y, xl, xr, pattern);
  const Uncovered found = Cover(y, xl, xr);
  if (found.part == Uncovered::Run) {
    bool no_pixel = false;  // never: from <= to
    fill_paths::Plain_span_avx2(row, found.from, found.to, pattern16, no_pixel);
  } else if (found.part == Uncovered::Apart) {
    Write_open(row + (xl & ~63), found.open[0], pattern);
    Write_open(row + (xl & ~63) + 64, found.open[1], pattern);
  }
  return found.newly;
}
#endif  // TALON_X86

}  // namespace fill_coverage
