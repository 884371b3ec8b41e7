#include "viewer/fill.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/fixed_avx2.h"
#include "platform/vga.h"
#include "viewer/display.h"
#include "viewer/fill_coverage.h"
#include "viewer/fill_paths.h"
#include "viewer/pipeline.h"

int16_t Near_limit = 1;
bool Fill_with_avx2 = Has_avx2;
List_order Fill_list_order = List_order::Chosen;

fill_paths::Mask_to_leave fill_paths::Last_mask;

using fill_paths::Fill_pixels;
using fill_paths::Leave_map_mask;
using fill_paths::Row_offset;

namespace {

struct Screen_point {
  int16_t x = 0;
  int16_t y = 0;
};

// Storage reused from face to face, so that a frame allocates nothing once it has grown. It is
// filled by index, and grows while a face's ring is walked.
std::vector<Edge> edges;
std::vector<Screen_point> near_cuts;  // where the face's edges cross the near limit
std::vector<Edge*> active;

// Room for the faces of up to `vertices` vertices: each vertex starts at most one edge and one
// cut point, and each two cut points add one more edge.
void Make_room(size_t vertices) {
  near_cuts.resize(vertices);
  edges.resize(vertices + vertices / 2);
  active.resize(edges.size());
}

// An active edge of a band with its x on the band's first and last rows.
struct Ordered_edge {
  int32_t first_x, last_x;
  Edge* edge;
};
std::vector<Ordered_edge> order;  // the active edges from left to right

// Moves the edge on one row, without a jump: on a sloping edge a borrow is as likely as not, so
// a jump would often be mispredicted. The parts of the edge that change from row to row, x,
// next_x and fraction, may be held apart from it.
[[gnu::always_inline]] inline void Step(const Edge& edge, int32_t& x, int32_t& next_x,
                                        int32_t& fraction) {
  x = next_x;
  const int32_t less = fraction - edge.remainder;
  const int32_t borrow = less >> 31;  // all ones when it went below 0
  fraction = less + (edge.denominator & borrow);
  next_x += edge.run + (edge.direction & borrow);
}

[[gnu::always_inline]] inline void Step(Edge& edge) {
  Step(edge, edge.x, edge.next_x, edge.fraction);
}

// The borrows of the edge's next `rows` >= 0 rows: the fraction stays in [0, denominator) and
// loses the remainder on every row, so there are ceil((rows x remainder - fraction) /
// denominator) of them.
int64_t Borrows(const Edge& edge, int64_t rows) {
  return (rows * edge.remainder - edge.fraction + edge.denominator - 1) / edge.denominator;
}

// next_x as it stands after `rows` >= 0 more rows.
int32_t Next_x_after(const Edge& edge, int64_t rows) {
  return static_cast<int32_t>(edge.next_x + rows * edge.run + Borrows(edge, rows) * edge.direction);
}

// The edge moved on `rows` > 0 rows at once.
void Skip_rows(Edge& edge, int rows) {
  const int64_t all = Borrows(edge, rows);
  edge.x = Next_x_after(edge, rows - 1);
  edge.next_x = static_cast<int32_t>(edge.next_x + rows * int64_t{edge.run} + all * edge.direction);
  edge.fraction = static_cast<int32_t>(edge.fraction - rows * int64_t{edge.remainder} +
                                       all * edge.denominator);
}

// The two ways spans of one colour are written. Where the card allows it (Video_pixels_direct),
// a span's pixels go straight into its pixel bytes, and the map mask is set once at the end to
// what the plane-masked stores of the last span would have left (Finish). Otherwise every span
// goes through the map mask, whose index is already selected: its data port is written for every
// byte, since the mask changes with nearly every byte a face's narrow spans write. Each takes
// spans already clipped to the screen's columns, xl <= xr or both in one plane byte.
class Direct_spans {
 public:
  explicit Direct_spans(uint8_t colour)
      : pixels_(Video_pixel_bytes(0)), pattern_(colour * 0x0101010101010101ull) {}

  [[gnu::always_inline]] void Span(uint16_t row_offset, int32_t xl, int32_t xr) {
    last_xl_ = xl;
    last_xr_ = xr;
    const int32_t n = xr - xl + 1;  // below 1 only within one plane byte: nothing to write
    if (n > 0) Fill_pixels(pixels_ + 4 * row_offset + xl, n, pattern_);
  }

  // After the last span: the map mask as the last span's plane-masked stores leave it.
  void Finish() const {
    if (last_xl_ >= 0) Leave_map_mask(last_xl_, last_xr_);
  }

 private:
  uint8_t* pixels_;
  uint64_t pattern_;
  int32_t last_xl_ = -1;  // the last span, if any
  int32_t last_xr_ = -1;
};

// Direct_spans for a list filled nearest first: only the pixels of a span that no nearer face
// covers are written (fill_coverage).
class Covered_spans {
 public:
  explicit Covered_spans(uint8_t colour)
      : pixels_(Video_pixel_bytes(Drawing_page_offset)),
        pattern_(colour * 0x0101010101010101ull) {}

  [[gnu::always_inline]] void Span(uint16_t row_offset, int32_t xl, int32_t xr) {
    last_xl_ = xl;
    last_xr_ = xr;
    const int y = (row_offset - Drawing_page_offset) / Bytes_per_row;
    newly_ += fill_coverage::Span(pixels_ + y * Screen_width, y, xl, xr, pattern_);
  }

  void Finish() const {
    fill_coverage::Page.covered += newly_;
    if (last_xl_ >= 0) Leave_map_mask(last_xl_, last_xr_);
  }

 private:
  uint8_t* pixels_;  // of the page's first row
  uint64_t pattern_;
  int32_t last_xl_ = -1;
  int32_t last_xr_ = -1;
  int32_t newly_ = 0;  // pixels covered
};

class Masked_spans {
 public:
  explicit Masked_spans(uint8_t colour)
      : colour_(colour), pair_(static_cast<uint16_t>(colour * 0x0101)) {}

  // The edge bytes with their edge masks, the whole bytes between as word stores (and one byte
  // store for an odd count) to all planes.
  void Span(uint16_t row_offset, int32_t xl, int32_t xr) const {
    const int32_t first = xl >> 2;
    const int32_t last = xr >> 2;
    const uint16_t at = static_cast<uint16_t>(row_offset + first);
    if (first == last) {
      Mask(Left_edge_mask[xl & 3] & Right_edge_mask[xr & 3]);
      Video_write_byte(at, colour_);
      return;
    }
    Mask(Left_edge_mask[xl & 3]);
    Video_write_byte(at, colour_);
    const int32_t whole = last - first - 1;
    if (whole > 0) {
      Mask(0x0F);
      if (whole > 1) {
        Video_store_words(static_cast<uint16_t>(at + 1), pair_, static_cast<uint16_t>(whole / 2));
      }
      if (whole & 1) Video_write_byte(static_cast<uint16_t>(at + whole), colour_);
    }
    Mask(Right_edge_mask[xr & 3]);
    Video_write_byte(static_cast<uint16_t>(row_offset + last), colour_);
  }

  void Finish() const {}

 private:
  static void Mask(uint8_t planes) { Port_out(Sequencer_data_port, planes); }

  uint8_t colour_;
  uint16_t pair_;
};

// Pixels xl to xr of the row that starts at row_offset, clipped to the screen's columns unless
// the caller knows that both lie on the screen.
template <bool Clip = true, typename Spans>
[[gnu::always_inline]] inline void Span(Spans& spans, uint16_t row_offset, int32_t xl,
                                        int32_t xr) {
  if constexpr (Clip) {
    if (xl >= Screen_width || xr < 0) return;
    xl = std::max(xl, 0);
    xr = std::min<int32_t>(xr, Screen_width - 1);
  }
  if (xr < (xl & ~3)) return;
  spans.Span(row_offset, xl, xr);
}

// Builds the edge in place: the fill keeps its edges in reused storage. The Bresenham rules it
// stands for, with a = |dx| and e the error term:
// - steep (0 < a < dy): e starts at 2a - dy; a row moves x when e >= 0, and e gains 2a, less 2dy
//   when x moved. The fraction is -1 - e of the row after, plus 2a, so that it borrows exactly
//   when that e is not negative.
// - flat (a > dy): e starts at 2dy - a; a row moves x while e < 0, e gaining 2dy, then once more
//   with e gaining 2dy - 2a. After the first row e comes back to [0, 2dy) at each row's end, so
//   every later row moves the a div dy pixels of the run, and one more when 2 (a mod dy) is more
//   than what e had: the fraction is that e. The first row moves a / 2dy pixels, rounded up.
// The steep rule also gives vertical edges (a = 0: the fraction never borrows) and diagonal ones
// (a = dy: it borrows on every row), so that an edge's kind costs one test. Edges of no height,
// which never become active, have no run.
[[gnu::always_inline]] inline void Set_edge(Edge& edge, int32_t x, int32_t top, int32_t dx,
                                            int32_t dy) {
  edge.top = static_cast<int16_t>(top);
  edge.bottom = static_cast<int16_t>(top + dy);
  edge.x = x;
  const int32_t a = std::abs(dx);
  const int32_t direction = dx > 0 ? 1 : -1;
  edge.direction = direction;
  if (a <= dy) {
    const int32_t error = 2 * a - dy;
    // All ones when the first row moves x: worked without a jump, as that is as likely as not.
    const int32_t moves = ~(error >> 31);
    const int32_t next_error = error + 2 * a - (2 * dy & moves);
    edge.run = 0;
    edge.next_x = x + (direction & moves);
    edge.fraction = 2 * a - 1 - next_error;
    edge.remainder = 2 * a;
    edge.denominator = 2 * dy;
  } else if (dy > 0) {
    const int32_t run = a / dy;
    const int32_t left_over = a % dy;
    // An odd run rounds its half up, an even one only when something is left over.
    const int32_t first_run = run / 2 + ((run & 1) | (left_over > 0 ? 1 : 0));
    edge.run = run * direction;
    edge.next_x = x + first_run * direction;
    edge.fraction = first_run * 2 * dy - a;
    edge.remainder = 2 * left_over;
    edge.denominator = 2 * dy;
  } else {
    edge.run = 0;
    edge.next_x = x;
    edge.fraction = 0;
    edge.remainder = 0;
    edge.denominator = 1;
  }
}

// The face being filled: its edges, and the points where they cross the near limit.
struct Face_edges {
  Edge* edges;
  size_t count = 0;
  Screen_point* near_cuts;
  size_t cut_count = 0;
  bool near = false;  // some corner lies nearer than the near limit
};

// An edge of the ring, cut where one end lies nearer than the near limit.
void Add_ring_edge(Face_edges& face, const Vertex& from, const Vertex& to) {
  if (from.screen_y == to.screen_y) return;
  const Vertex& top = from.screen_y < to.screen_y ? from : to;
  const Vertex& bottom = from.screen_y < to.screen_y ? to : from;
  const bool top_near = top.depth < Near_limit;
  const bool bottom_near = bottom.depth < Near_limit;
  face.near |= top_near | bottom_near;
  if (top_near && bottom_near) return;
  int32_t top_x = top.screen_x, top_y = top.screen_y;
  int32_t bottom_x = bottom.screen_x, bottom_y = bottom.screen_y;
  if (top_near != bottom_near) {
    const Vertex& kept = top_near ? bottom : top;
    const Vertex& cut = top_near ? top : bottom;
    // The point at depth Near_limit, taking depth as linear along the edge on the screen.
    const int64_t part = kept.depth - Near_limit;
    const int64_t whole = kept.depth - cut.depth;
    Screen_point point;
    point.x = static_cast<int16_t>(kept.screen_x + (cut.screen_x - kept.screen_x) * part / whole);
    point.y = static_cast<int16_t>(kept.screen_y + (cut.screen_y - kept.screen_y) * part / whole);
    face.near_cuts[face.cut_count++] = point;
    if (top_near) {
      top_x = point.x;
      top_y = point.y;
    } else {
      bottom_x = point.x;
      bottom_y = point.y;
    }
  }
  Edge& edge = face.edges[face.count++];
  Set_edge(edge, top_x, top_y, bottom_x - top_x, bottom_y - top_y);
  edge.descending = &top == &from;
}

// Closes the face along the near limit: the cut points in order of y (then x), joined in pairs.
void Add_near_cut_edges(Face_edges& face) {
  Screen_point* const cuts = face.near_cuts;
  // Points that compare equal are the same point, so any sort gives the same order.
  std::sort(cuts, cuts + face.cut_count, [](const Screen_point& a, const Screen_point& b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
  });
  for (size_t i = 1; i < face.cut_count; i += 2) {
    const Screen_point& a = cuts[i - 1];
    const Screen_point& b = cuts[i];
    if (a.y != b.y) Set_edge(face.edges[face.count++], a.x, a.y, b.x - a.x, b.y - a.y);
  }
}

// The edge's x on the last of `rows` rows.
int32_t Last_x(const Edge& edge, int rows) {
  return rows <= 1 ? edge.x : Next_x_after(edge, rows - 2);
}

// Whether the edge's x on the last of `rows` rows differs from its x now. Every row moves it
// the same way, by its run (not 0 on a flat edge) and by a pixel more where it borrows.
bool Moves(const Edge& edge, int rows) {
  return rows > 1 && (edge.next_x != edge.x || (rows - 2) * int64_t{edge.remainder} > edge.fraction);
}

// Last_x(a, rows) > Last_x(b, rows), for two edges at the same x. An edge moves only in its
// direction (a straight one has -1), so where their directions differ no division is needed:
// from the same x, one going left ends no further right than one going right.
bool Ends_right_of(const Edge& a, const Edge& b, int rows) {
  if (a.direction < b.direction) return false;
  if (a.direction > b.direction) return Moves(a, rows) || Moves(b, rows);
  return Last_x(a, rows) > Last_x(b, rows);
}

// The spans between two edges, the left one first, on `rows` rows from ytop. The parts of the
// edges that change from row to row and the writer are worked on as local copies, which stay in
// registers while the card's memory is written; the rest of each edge is read where it lies, as
// registers for all of both would run out.
// The parts of a band's two edges that change from row to row, worked on apart from the edges.
struct Moving_pair {
  int32_t left_x, left_next_x, left_fraction;
  int32_t right_x, right_next_x, right_fraction;

  Moving_pair(const Edge& left, const Edge& right)
      : left_x(left.x), left_next_x(left.next_x), left_fraction(left.fraction),
        right_x(right.x), right_next_x(right.next_x), right_fraction(right.fraction) {}

  [[gnu::always_inline]] void Move_on(const Edge& left, const Edge& right) {
    Step(left, left_x, left_next_x, left_fraction);
    Step(right, right_x, right_next_x, right_fraction);
  }

  void Store(Edge& left, Edge& right) const {
    left.x = left_x;
    left.next_x = left_next_x;
    left.fraction = left_fraction;
    right.x = right_x;
    right.next_x = right_next_x;
    right.fraction = right_fraction;
  }
};

template <bool Clip = true, typename Spans>
[[gnu::always_inline]] inline void Draw_pair(Edge& left, Edge& right, int ytop, int rows,
                                             Spans& writer) {
  Moving_pair moving(left, right);
  Spans spans = writer;
  uint16_t at = Row_offset(ytop);
  for (int row = 0; row < rows; ++row, at += Bytes_per_row) {
    Span<Clip>(spans, at, moving.left_x, moving.right_x);
    moving.Move_on(left, right);
  }
  moving.Store(left, right);
  writer = spans;
}

// Rows ytop .. ytop + rows - 1, all on the screen: every active edge gives its x on each row,
// the edges are ordered left to right by their x on the band's first row, then on its last, and
// each pair of them in that order bounds the spans of the face. Edges equal on both rows keep
// their order in the face.
template <typename Spans>
void Draw_band(Edge* const* band, size_t count, int ytop, int rows, Spans& writer) {
  if (count == 2) {
    // The common band of a convex face.
    Edge* const a = band[0];
    Edge* const b = band[1];
    bool swap = a->x > b->x;
    if (a->x == b->x) swap = Last_x(*a, rows) > Last_x(*b, rows);
    return Draw_pair(swap ? *b : *a, swap ? *a : *b, ytop, rows, writer);
  }
  order.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Edge last = *band[i];
    if (rows > 1) Skip_rows(last, rows - 1);
    order[i] = {band[i]->x, last.x, band[i]};
  }
  std::sort(order.begin(), order.end(), [](const Ordered_edge& a, const Ordered_edge& b) {
    if (a.first_x != b.first_x) return a.first_x < b.first_x;
    if (a.last_x != b.last_x) return a.last_x < b.last_x;
    return a.edge < b.edge;  // the face's edges are in one array, in the face's order
  });
  for (size_t i = 1; i < count; i += 2) {
    Draw_pair(*order[i - 1].edge, *order[i].edge, ytop, rows, writer);
  }
  if (count & 1) Skip_rows(*order[count - 1].edge, rows);
}

// The face's edges in bands of rows, from its top row to its bottom row or the screen's last.
template <typename Spans>
void Fill_bands(Edge* const first, Edge* const end, Spans& writer) {
  int ytop = INT_MAX;
  int ylast = INT_MIN;
  for (const Edge* edge = first; edge != end; ++edge) {
    ytop = std::min<int>(ytop, edge->top);
    ylast = std::max<int>(ylast, edge->bottom);
  }
  ylast = std::min(ylast, Screen_height - 1);
  if (ytop < 0) {
    // Nothing above the screen is drawn: the edges that reach row 0 move there at once.
    if (ylast <= 0) return;
    for (Edge* edge = first; edge != end; ++edge) {
      if (edge->top < 0 && edge->bottom > 0) Skip_rows(*edge, -edge->top);
    }
    ytop = 0;
  }
  Edge** const band = active.data();
  for (;;) {
    // The band runs to the next row where an edge starts or ends. Its edges are those that have
    // started by ytop and not ended: one that starts later starts at the band's end or below.
    int band_end = INT_MAX;
    size_t count = 0;
    // (Worked without jumps, since which edges end where is hard to foresee.)
    for (Edge* edge = first; edge != end; ++edge) {
      const int top = edge->top;
      const int bottom = edge->bottom;
      const bool started = top <= ytop;
      const bool live = bottom > ytop;
      band_end = std::min(band_end, !started ? top : live ? bottom : INT_MAX);
      band[count] = edge;
      count += started && live;
    }
    if (band_end == INT_MAX) return;  // only edges of no height are left
    band_end = std::min(band_end, Screen_height - 1);
    // The last band takes the face's bottom row too; every other band leaves its end row to the
    // next one. (A face starting on the bottom row itself has a band that ends where it starts:
    // the row is not drawn.)
    const int rows = band_end - ytop + (band_end == ylast ? 1 : 0);
    if (band_end > ytop && count > 0) Draw_band(band, count, ytop, rows, writer);
    ytop = band_end;
    if (ytop == ylast) return;
  }
}

// Whether the ring's edges (none of them cut) run down on one side and up on the other: every
// convex face, and nearly every face of a model.
bool Has_two_sides(const Edge* first, size_t count) {
  size_t turns = 0;
  for (size_t i = 0; i < count; ++i) {
    turns += first[i].descending != first[i == 0 ? count - 1 : i - 1].descending;
  }
  return turns == 2;
}

// The bands of a face with two sides, exactly as Fill_bands draws them: the edges that take part
// in a band are the current edge of each side, so the two sides are followed down instead of
// looking through every edge for each band. The side going down is a run of edges in ring order,
// the side going up one in reverse ring order; both start at the top corner.
template <bool Clip, typename Spans>
void Fill_sides(Edge* const first, size_t count, Spans& writer) {
  size_t down = 0;
  while (!first[down].descending || first[down == 0 ? count - 1 : down - 1].descending) ++down;
  size_t up = down == 0 ? count - 1 : down - 1;
  auto next = [count](size_t i) { return i + 1 == count ? 0 : i + 1; };
  auto previous = [count](size_t i) { return i == 0 ? count - 1 : i - 1; };

  int ytop = first[down].top;
  int ylast = INT_MIN;
  for (const Edge* edge = first; edge != first + count; ++edge) {
    ylast = std::max<int>(ylast, edge->bottom);
  }
  ylast = std::min(ylast, Screen_height - 1);
  if (ytop < 0) {
    // Nothing above the screen is drawn: the edges that reach row 0 move there at once.
    if (ylast <= 0) return;
    for (Edge* edge = first; edge != first + count; ++edge) {
      if (edge->top < 0 && edge->bottom > 0) Skip_rows(*edge, -edge->top);
    }
    ytop = 0;
    while (first[down].bottom <= 0) down = next(down);
    while (first[up].bottom <= 0) up = previous(up);
  }
  // The current edges of the two sides.
  Edge* d = &first[down];
  Edge* u = &first[up];
  Spans spans = writer;
  for (;;) {
    const int band_end = std::min({int{d->bottom}, int{u->bottom}, Screen_height - 1});
    const int rows = band_end - ytop + (band_end == ylast ? 1 : 0);
    if (band_end > ytop) {
      // Left to right by x on the band's first row, then its last; equal ones in ring order.
      const bool down_first = down < up;
      const Edge& a = down_first ? *d : *u;
      const Edge& b = down_first ? *u : *d;
      bool swap = a.x > b.x;
      if (a.x == b.x) swap = Last_x(a, rows) > Last_x(b, rows);
      if (down_first != swap) {
        Draw_pair<Clip>(*d, *u, ytop, rows, spans);
      } else {
        Draw_pair<Clip>(*u, *d, ytop, rows, spans);
      }
    }
    ytop = band_end;
    if (ytop == ylast) break;
    if (d->bottom == ytop) d = &first[down = next(down)];
    if (u->bottom == ytop) u = &first[up = previous(up)];
  }
  writer = spans;
}

// The common face, drawn on a shorter path than the general one: a ring of at most eight
// corners, none nearer than the near limit, all within the screen's columns, the top one not
// above the screen, whose edges run down on one side and up on the other, on a card whose pixel
// bytes are written directly and a drawing page whose rows do not wrap around the planes'
// addresses. It draws what Fill_sides draws for it through Direct_spans, with the same edges and
// bands, and leaves the map mask as Finish does.

// Whether the drawing page's rows, and the 16 pixel bytes past each row's last pixel, lie within
// the planes' addresses without wrapping.
bool Page_rows_in_order() {
  return Drawing_page_offset <= 0x10000 - Screen_height * Bytes_per_row - 4;
}

// A band of such a face being drawn, and what the bands drawn so far leave for the map mask.
struct Plain_band {
  uint8_t* row;              // the pixel bytes of the band's first row
  int y;                     // and its number
  uint64_t pattern;          // the colour in every byte
  int32_t last_xl = -1;      // the last span drawn, if any
  int32_t last_xr = -1;
  bool empty_span = false;   // some row's span had no pixel in it
};

// Pixels xl to xr of the row whose pixel bytes start at `row`, in the colour repeated in
// `pattern`. A span without a pixel is only noted: then the face is drawn again on the general
// path, for Finish to know which span was the last one drawn (drawing a face again changes no
// pixel).
[[gnu::always_inline]] inline void Plain_span(uint8_t* row, int32_t xl, int32_t xr,
                                              uint64_t pattern, bool& empty_span) {
  const int32_t n = xr - xl + 1;
  if (n > 0) {
    Fill_pixels(row + xl, n, pattern);
  } else {
    empty_span = true;
  }
}

// The spans of `rows` rows between two edges, the left one first, moving both on: the loop such
// faces spend their time in, a function of its own so that its values stay in registers. With
// Covered, the list is filled nearest first.
template <bool Covered>
[[gnu::noinline]] void Draw_plain_band(Edge& left, Edge& right, int rows, Plain_band& band) {
  Moving_pair moving(left, right);
  uint8_t* row = band.row;
  int y = band.y;
  const uint64_t pattern = band.pattern;
  bool empty_span = false;
  int32_t newly = 0;  // pixels covered
  for (int left_rows = rows;;) {
    if constexpr (Covered) {
      empty_span |= moving.right_x < moving.left_x;
      newly += fill_coverage::Span(row, y, moving.left_x, moving.right_x, pattern);
    } else {
      Plain_span(row, moving.left_x, moving.right_x, pattern, empty_span);
    }
    if (--left_rows == 0) break;
    row += 4 * Bytes_per_row;
    ++y;
    moving.Move_on(left, right);
  }
  band.last_xl = moving.left_x;
  band.last_xr = moving.right_x;
  band.empty_span |= empty_span;
  fill_coverage::Page.covered += newly;
  moving.Move_on(left, right);
  moving.Store(left, right);
}

#if TALON_X86
// Two edges of a band in the lanes of registers, left then right, stepped together: a borrow
// chooses by its lane's sign bit what Step's masks choose, so that each lane steps as Step does,
// bit for bit.
struct Edge_lanes {
  __m128i x, next_x, fraction;
  __m128i remainder;
  __m128i remainder_less_denominator;  // taken off the fraction where it borrows
  __m128 run, run_and_direction;       // moved on a row without and with a borrow

  // x, next_x, fraction, remainder and then remainder, denominator, run, direction lie one after
  // another in an edge.
  TALON_AVX2 Edge_lanes(const Edge& left, const Edge& right) {
    const __m128i left_x = Load(left.x), right_x = Load(right.x);
    const __m128i left_rest = Load(left.remainder), right_rest = Load(right.remainder);
    x = _mm_unpacklo_epi32(left_x, right_x);
    next_x = _mm_srli_si128(x, 8);
    fraction = _mm_unpackhi_epi32(left_x, right_x);
    remainder = _mm_srli_si128(fraction, 8);
    remainder_less_denominator =
        _mm_sub_epi32(remainder, _mm_srli_si128(_mm_unpacklo_epi32(left_rest, right_rest), 8));
    const __m128i run_direction = _mm_unpackhi_epi32(left_rest, right_rest);
    run = _mm_castsi128_ps(run_direction);
    run_and_direction =
        _mm_castsi128_ps(_mm_add_epi32(run_direction, _mm_srli_si128(run_direction, 8)));
  }

  TALON_AVX2 void Step() {
    x = next_x;
    const __m128 less = _mm_castsi128_ps(_mm_sub_epi32(fraction, remainder));
    const __m128 borrowed = _mm_castsi128_ps(_mm_sub_epi32(fraction, remainder_less_denominator));
    fraction = _mm_castps_si128(_mm_blendv_ps(less, borrowed, less));
    next_x = _mm_add_epi32(next_x, _mm_castps_si128(_mm_blendv_ps(run, run_and_direction, less)));
  }

  // Back into the edges: the parts that change from row to row, and the remainder again.
  TALON_AVX2 void Store(Edge& left, Edge& right) const {
    const __m128i xs = _mm_unpacklo_epi32(x, next_x);
    const __m128i fractions = _mm_unpacklo_epi32(fraction, remainder);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&left.x), _mm_unpacklo_epi64(xs, fractions));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&right.x), _mm_unpackhi_epi64(xs, fractions));
  }

  TALON_AVX2 static __m128i Load(const int32_t& first) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&first));
  }
};
static_assert(offsetof(Edge, next_x) == offsetof(Edge, x) + 4 &&
              offsetof(Edge, fraction) == offsetof(Edge, x) + 8 &&
              offsetof(Edge, remainder) == offsetof(Edge, x) + 12 &&
              offsetof(Edge, denominator) == offsetof(Edge, remainder) + 4 &&
              offsetof(Edge, run) == offsetof(Edge, remainder) + 8 &&
              offsetof(Edge, direction) == offsetof(Edge, remainder) + 12);

// Draw_plain_band with the two edges stepped in lanes: five operations a row for both. With the
// general registers left free, it is drawn within the face's own loop (its only caller).
template <bool Covered>
[[gnu::target("avx2")]] inline void Draw_plain_band_avx2(Edge& left, Edge& right, int rows,
                                                         Plain_band& band) {
  Edge_lanes lanes(left, right);
  uint8_t* row = band.row;
  int y = band.y;
  const __m128i pattern = _mm_set1_epi64x(static_cast<int64_t>(band.pattern));
  bool empty_span = false;
  int32_t newly = 0;  // pixels covered
  int32_t left_x, right_x;
  for (int left_rows = rows;;) {
    left_x = _mm_cvtsi128_si32(lanes.x);
    right_x = _mm_extract_epi32(lanes.x, 1);
    if constexpr (Covered) {
      empty_span |= right_x < left_x;
      newly += fill_coverage::Span_avx2(row, y, left_x, right_x, band.pattern, pattern);
    } else {
      fill_paths::Plain_span_avx2(row, left_x, right_x, pattern, empty_span);
    }
    if (--left_rows == 0) break;
    row += 4 * Bytes_per_row;
    ++y;
    lanes.Step();
  }
  band.last_xl = left_x;
  band.last_xr = right_x;
  band.empty_span |= empty_span;
  fill_coverage::Page.covered += newly;
  lanes.Step();
  lanes.Store(left, right);
}
#endif  // TALON_X86

// Draws the face if it is such a face; false if it is not, or if it must be drawn again on the
// general path. With Lanes (only where Fill_with_avx2), its bands step their edges in lanes;
// with Covered, the face is one of a list filled nearest first.
template <bool Lanes, bool Covered>
[[gnu::always_inline]] inline bool Fill_plain_face(const Face& face) {
  constexpr int Most = 8;
  int32_t xs[Most], ys[Most];
  int corners = 0;
  bool near = false;
  int32_t x_min = INT32_MAX, x_max = INT32_MIN;
  for (const Ring_node* node = face.ring; node; node = node->next, ++corners) {
    if (corners == Most) return false;
    const Vertex& v = *node->vertex;
    xs[corners] = v.screen_x;
    ys[corners] = v.screen_y;
    near |= v.depth < Near_limit;
    x_min = std::min(x_min, xs[corners]);
    x_max = std::max(x_max, xs[corners]);
  }
  if (near || x_min < 0 || x_max >= Screen_width) return false;

  // The ring's edges as Add_ring_edge makes them, with a bit for each that runs down.
  if (edges.size() < Most) Make_room(Most);
  Edge* const ring_edges = edges.data();
  int count = 0;
  uint32_t descending = 0;
  int ylast = INT_MIN;
  for (int i = 0; i < corners; ++i) {
    const int j = i + 1 == corners ? 0 : i + 1;
    if (ys[i] == ys[j]) continue;
    const bool down = ys[i] < ys[j];
    const int top = down ? i : j;
    const int bottom = down ? j : i;
    Set_edge(ring_edges[count], xs[top], ys[top], xs[bottom] - xs[top], ys[bottom] - ys[top]);
    descending |= uint32_t{down} << count;
    ylast = std::max(ylast, ys[bottom]);
    ++count;
  }
  if (count == 0) return true;
  // Two sides: the down bits change twice around the ring (Has_two_sides); the down side starts
  // at the edge that runs down after one that runs up.
  const uint32_t all = (1u << count) - 1;
  const uint32_t before = ((descending << 1) | (descending >> (count - 1))) & all;
  // (Changes come in pairs around a ring: there are two when clearing the lowest leaves one.)
  const uint32_t changes = descending ^ before;
  const uint32_t rest = changes & (changes - 1);
  if (changes == 0 || (rest & (rest - 1)) != 0) return false;
  int down = __builtin_ctz(descending & ~before);
  int up = down == 0 ? count - 1 : down - 1;
  const int ytop = ring_edges[down].top;
  if (ytop < 0) return false;
  ylast = std::min(ylast, Screen_height - 1);

  // The bands as Fill_sides walks them.
  Plain_band band;
  band.pattern = face.palette_index * 0x0101010101010101ull;
  for (int y = ytop; y < ylast;) {
    Edge& d = ring_edges[down];
    Edge& u = ring_edges[up];
    const int band_end = std::min({int{d.bottom}, int{u.bottom}, Screen_height - 1});
    const int rows = band_end - y + (band_end == ylast ? 1 : 0);
    if (band_end > y) {
      const bool down_first = down < up;
      const Edge& a = down_first ? d : u;
      const Edge& b = down_first ? u : d;
      bool swap = a.x > b.x;
      if (a.x == b.x) swap = Ends_right_of(a, b, rows);
      const bool down_left = down_first != swap;
      band.row = Video_pixel_bytes(Row_offset(y));
      band.y = y;
      Edge& left = down_left ? d : u;
      Edge& right = down_left ? u : d;
#if TALON_X86
      if constexpr (Lanes) Draw_plain_band_avx2<Covered>(left, right, rows, band); else
#endif
      Draw_plain_band<Covered>(left, right, rows, band);
    }
    y = band_end;
    if (d.bottom == y) down = down + 1 == count ? 0 : down + 1;
    if (u.bottom == y) up = up == 0 ? count - 1 : up - 1;
  }
  if (band.empty_span) return false;
  if (band.last_xl >= 0) Leave_map_mask(band.last_xl, band.last_xr);
  return true;
}

template <bool Covered>
bool Fill_plain_face_scalar(const Face& face) {
  return Fill_plain_face<false, Covered>(face);
}

template <typename Spans>
void Write_rows(int16_t y, int rows, const int32_t* left, const int32_t* right, Spans writer) {
  for (int row = 0; row < rows; ++row) {
    const int screen_row = y + row;
    if (screen_row >= 0 && screen_row < Screen_height) {
      Span(writer, Row_offset(screen_row), left[row], right[row]);
    }
  }
  writer.Finish();
}

}  // namespace

namespace fill_paths {

#if TALON_X86
template <bool Covered>
[[gnu::target("avx2")]] bool Fill_plain_face_avx2(const Face& face) {
  return Fill_plain_face<true, Covered>(face);
}
template bool Fill_plain_face_avx2<false>(const Face& face);
template bool Fill_plain_face_avx2<true>(const Face& face);
#endif

template <bool Covered>
void Fill_general_face(const Face& face) {
  Face_edges list{edges.data(), 0, near_cuts.data(), 0};
  size_t ring = 0;
  int32_t x_min = INT32_MAX, x_max = INT32_MIN;
  for (const Ring_node* node = face.ring; node; node = node->next, ++ring) {
    if (ring == near_cuts.size()) {
      Make_room(2 * ring + 8);
      list.edges = edges.data();
      list.near_cuts = near_cuts.data();
    }
    const Ring_node* next = node->next ? node->next : face.ring;
    Add_ring_edge(list, *node->vertex, *next->vertex);
    x_min = std::min<int32_t>(x_min, node->vertex->screen_x);
    x_max = std::max<int32_t>(x_max, node->vertex->screen_x);
  }
  if (list.cut_count > 0) Add_near_cut_edges(list);
  if (list.count == 0) return;
  const bool two_sides = !list.near && Has_two_sides(list.edges, list.count);
  auto fill = [&](auto& writer) {
    // An edge's x stays between those of its ends, so the spans of a face whose corners all
    // lie within the screen's columns need no clipping.
    if (two_sides && x_min >= 0 && x_max < Screen_width) {
      return Fill_sides<false>(list.edges, list.count, writer);
    }
    if (two_sides) return Fill_sides<true>(list.edges, list.count, writer);
    Fill_bands(list.edges, list.edges + list.count, writer);
  };
  if constexpr (Covered) {
    Covered_spans writer(face.palette_index);
    fill(writer);
    writer.Finish();
  } else if (Video_pixels_direct()) {
    Direct_spans writer(face.palette_index);
    fill(writer);
    writer.Finish();
  } else {
    Masked_spans writer(face.palette_index);
    fill(writer);
  }
}
template void Fill_general_face<false>(const Face& face);
template void Fill_general_face<true>(const Face& face);

}  // namespace fill_paths

Edge Make_edge(int16_t x, int16_t top, int32_t dx, int32_t dy) {
  Edge edge;
  Set_edge(edge, x, top, dx, dy);
  return edge;
}

void Step_edge(Edge& edge) { Step(edge); }

void Fill_face(const Face& face) {
  Select_map_mask();
#if TALON_X86
  const auto fill_plain =
      Fill_with_avx2 ? fill_paths::Fill_plain_face_avx2<false> : Fill_plain_face_scalar<false>;
#else
  const auto fill_plain = Fill_plain_face_scalar<false>;
#endif
  if (Video_pixels_direct() && Page_rows_in_order() && fill_plain(face)) return;
  fill_paths::Fill_general_face<false>(face);
}

namespace {

// The list painted from its first face to its last, or, with Covered, filled from its last face
// to its first, each face writing only the pixels that no nearer one covers (fill_coverage.h),
// until the page is covered, passing over the faces that nearer ones hide. The list is a plain
// one of faces, or Draw_frame's (fill_coverage::Face_to_draw).
template <bool Covered, typename List>
void Fill_list(List& list) {
#if TALON_X86
  if (Fill_with_avx2) return Fill_faces_in_lanes<Covered>(list);
#endif
  auto fill = [](const Face& face) {
    if (!Fill_plain_face_scalar<Covered>(face)) fill_paths::Fill_general_face<Covered>(face);
  };
  if constexpr (Covered) {
    fill_coverage::Nearest_first(list, fill, [] { return false; });
  } else {
    for (const auto& item : list) {
      if (const Face* face = fill_coverage::Face_to_draw(item)) fill(*face);
    }
  }
}

// Filling nearest first pays where it passes over many faces that nearer ones hide; where most
// of them show, keeping the coverage costs more than it saves (a list of the normal car plant,
// a third of whose faces are hidden, fills a quarter slower so), and painting is cheaper. So
// with List_order::Chosen a list is filled nearest first where at least half the faces of the
// last list so filled were hidden, and painted otherwise, every 64th list filled nearest first
// again to look. (Where the walk found repeats, the faces that painting too leaves out count
// for neither.)
struct Order_choice {
  // The choice for lists whose walk found repeats, and for the others: the still frames after
  // such a walk find none and paint every face.
  bool nearest_first = true;
  bool nearest_first_for_all = true;
  int painted = 0;  // lists painted since the last one filled nearest first

  bool Nearest_first(bool repeats) {
    if ((repeats ? nearest_first : nearest_first_for_all) || ++painted == 64) {
      painted = 0;
      return true;
    }
    return false;
  }

  // Of the faces, `over` are those painting leaves out where there are repeats, all of them
  // among the hidden.
  void Filled(size_t faces, size_t hidden, size_t over) {
    nearest_first_for_all = 2 * hidden >= faces;
    over = std::min(over, hidden);
    nearest_first = 2 * (hidden - over) >= faces - over;
  }
};
Order_choice order_choice;

// Painted farthest first, a face whose corners are exactly those of a face painted after it
// writes no pixel that the later one does not write again. The faces of objects that repeat
// another (Repeated_faces) are such: of those that stand with one twin, and the twin, only the
// one the list paints last is painted. The others' entries are marked not drawn for the
// painting, and drawn again after it.
std::vector<uint32_t> painted_over;
std::vector<const Face*> painted_last;  // by the twin's place: of it and the faces standing with
                                        // it, the one painted last so far, or none yet

// Whether the face is drawn where the list's last reordering placed it.
bool Listed_at_place(const std::vector<Listed_face>& list, const Face* face) {
  const uint32_t place = face->draw_place;
  return place < list.size() && list[place].face == face && list[place].drawn;
}

void Paint_list(std::vector<Listed_face>& list) {
  const std::vector<Repeated_face>& repeated = Repeated_faces();
  if (repeated.empty()) return Fill_list<false>(list);
  painted_over.clear();
  painted_last.resize(list.size());
  for (const Repeated_face& r : repeated) {
    if (!Listed_at_place(list, r.face) || r.twin->draw_place >= list.size()) continue;
    const Face*& last = painted_last[r.twin->draw_place];
    if (last == nullptr) {
      if (!Listed_at_place(list, r.twin)) continue;
      last = r.twin;
    }
    const bool later = r.face->draw_place > last->draw_place;
    painted_over.push_back(later ? last->draw_place : r.face->draw_place);
    list[painted_over.back()].drawn = false;
    if (later) last = r.face;
  }
  Fill_list<false>(list);
  for (const Repeated_face& r : repeated) painted_last[r.twin->draw_place] = nullptr;
  for (uint32_t place : painted_over) list[place].drawn = true;
}

void Paint_list(const std::vector<const Face*>& faces) { Fill_list<false>(faces); }

// How many faces painting the list leaves out: for Draw_frame's, those of the walk's repeats.
size_t Painted_over(const std::vector<const Face*>&) { return 0; }
size_t Painted_over(const std::vector<Listed_face>&) { return Repeated_faces().size(); }

// Nothing that a face's fill does changes the sequencer's index or the card's mode, so the
// choice of path is made once for all of them. Nearest first, the map mask is left at the end as
// painting the list leaves it.
template <typename List>
void Fill_any(List& list) {
  if (list.empty()) return;
  Select_map_mask();
  if (!Video_pixels_direct() || !Page_rows_in_order()) {
    for (const auto& item : list) {
      if (const Face* face = fill_coverage::Face_to_draw(item)) {
        fill_paths::Fill_general_face<false>(*face);
      }
    }
    return;
  }
  const bool nearest_first = Fill_list_order == List_order::Chosen
                                 ? order_choice.Nearest_first(Painted_over(list) > 0)
                                 : Fill_list_order == List_order::Nearest_first;
  if (!nearest_first) return Paint_list(list);
  using fill_paths::Last_mask;
  fill_coverage::Reset();
  Last_mask = {true, false, 0};
  Fill_list<true>(list);
  const fill_paths::Mask_to_leave left = Last_mask;
  Last_mask = {};
  if (left.known) Port_out(Sequencer_data_port, left.mask);
  order_choice.Filled(fill_coverage::Page.faces, fill_coverage::Page.hidden,
                      Painted_over(list));
}

}  // namespace

void Fill_faces(const std::vector<const Face*>& faces) { Fill_any(faces); }

void Fill_listed_faces(std::vector<Listed_face>& list, std::vector<Run_box>* runs) {
  fill_coverage::Runs = runs != nullptr && runs->size() == Run_count(list.size()) ? runs : nullptr;
  Fill_any(list);
  fill_coverage::Runs = nullptr;
}

bool Fill_uses_boxes() {
  return Fill_list_order == List_order::Chosen ? order_choice.nearest_first
                                               : Fill_list_order == List_order::Nearest_first;
}

void Fill_spans(int16_t y, int rows, const int32_t* left, const int32_t* right, uint8_t colour) {
  if (Video_pixels_direct()) return Write_rows(y, rows, left, right, Direct_spans(colour));
  Write_rows(y, rows, left, right, Masked_spans(colour));
}
