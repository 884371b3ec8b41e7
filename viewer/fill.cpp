#include "viewer/fill.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/vga.h"
#include "viewer/display.h"

int16_t Near_limit = 1;

namespace {

struct Screen_point {
  int16_t x = 0;
  int16_t y = 0;
};

// Storage reused from face to face, so that a frame allocates nothing once it has grown. Each
// face sizes it up front from its ring, and then fills it by index.
std::vector<Edge> edges;
std::vector<Screen_point> near_cuts;  // where the face's edges cross the near limit
std::vector<Edge*> active;
std::vector<int32_t> row_x;  // per active edge, its x on each row of the band
std::vector<size_t> order;   // the active edges from left to right

// Moves the edge on one row, without a jump: on a sloping edge a borrow is as likely as not, so
// a jump would often be mispredicted.
[[gnu::always_inline]] inline void Step(Edge& edge) {
  edge.x = edge.next_x;
  const int32_t fraction = edge.fraction - edge.remainder;
  const int32_t borrow = fraction >> 31;  // all ones when it went below 0
  edge.fraction = fraction + (edge.denominator & borrow);
  edge.next_x += edge.run + (edge.direction & borrow);
}

// The edge moved on `rows` > 0 rows at once. The fraction stays in [0, denominator) and loses
// the remainder on every row, so the number of borrows over n rows is ceil((n x remainder -
// fraction) / denominator).
void Skip_rows(Edge& edge, int rows) {
  const int64_t fraction = edge.fraction;
  auto borrows = [&](int64_t n) {
    return (n * edge.remainder - fraction + edge.denominator - 1) / edge.denominator;
  };
  const int64_t before_last = borrows(rows - 1);
  const int64_t all = borrows(rows);
  edge.x = static_cast<int32_t>(edge.next_x + (rows - 1) * int64_t{edge.run} +
                                before_last * edge.direction);
  edge.next_x = static_cast<int32_t>(edge.next_x + rows * int64_t{edge.run} + all * edge.direction);
  edge.fraction = static_cast<int32_t>(fraction - rows * int64_t{edge.remainder} +
                                       all * edge.denominator);
}

// Writes spans in one colour through the map mask, whose index is already selected. The mask
// changes with nearly every byte a face's narrow spans write, so it is written every time: a
// test for an unchanged mask would cost more, being as hard to foresee as it is.
class Span_writer {
 public:
  explicit Span_writer(uint8_t colour)
      : colour_(colour), pair_(static_cast<uint16_t>(colour * 0x0101)) {}

  // Pixels xl to xr of the row that starts at row_offset, clipped to the screen's columns.
  [[gnu::always_inline]] void Span(uint16_t row_offset, int32_t xl, int32_t xr) {
    if (xl >= Screen_width || xr < 0) return;
    xl = std::max(xl, 0);
    xr = std::min<int32_t>(xr, Screen_width - 1);
    if (xr < (xl & ~3)) return;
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

 private:
  static void Mask(uint8_t planes) { Port_out(Sequencer_data_port, planes); }

  uint8_t colour_;
  uint16_t pair_;
};

uint16_t Row_offset(int y) {
  return static_cast<uint16_t>(Drawing_page_offset + y * Bytes_per_row);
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
// Vertical edges, and edges of no height (which never become active), have no run; diagonal ones
// a run of one pixel. Neither borrows.
[[gnu::always_inline]] inline void Set_edge(Edge& edge, int32_t x, int32_t top, int32_t dx,
                                            int32_t dy) {
  edge.top = static_cast<int16_t>(top);
  edge.bottom = static_cast<int16_t>(top + dy);
  edge.x = x;
  const int32_t a = std::abs(dx);
  const int32_t direction = dx > 0 ? 1 : -1;
  edge.direction = direction;
  edge.fraction = 0;
  edge.remainder = 0;
  edge.denominator = 1;
  if (dx == 0 || dy == 0) {
    edge.run = 0;
    edge.next_x = x;
  } else if (a < dy) {
    const int32_t error = 2 * a - dy;
    const bool moves = error >= 0;
    const int32_t next_error = error + 2 * a - (moves ? 2 * dy : 0);
    edge.run = 0;
    edge.next_x = moves ? x + direction : x;
    edge.fraction = 2 * a - 1 - next_error;
    edge.remainder = 2 * a;
    edge.denominator = 2 * dy;
  } else if (a == dy) {
    edge.run = direction;
    edge.next_x = x + direction;
  } else {
    const int32_t run = a / dy;
    const int32_t left_over = a % dy;
    const int32_t first_run = run & 1 ? (run + 1) / 2 : run / 2 + (left_over > 0 ? 1 : 0);
    edge.run = run * direction;
    edge.next_x = x + first_run * direction;
    edge.fraction = first_run * 2 * dy - a;
    edge.remainder = 2 * left_over;
    edge.denominator = 2 * dy;
  }
}

// The face being filled: its edges, and the points where they cross the near limit.
struct Face_edges {
  Edge* edges;
  size_t count = 0;
  Screen_point* near_cuts;
  size_t cut_count = 0;
};

// An edge of the ring, cut where one end lies nearer than the near limit.
void Add_ring_edge(Face_edges& face, const Vertex& from, const Vertex& to) {
  if (from.screen_y == to.screen_y) return;
  const Vertex& top = from.screen_y < to.screen_y ? from : to;
  const Vertex& bottom = from.screen_y < to.screen_y ? to : from;
  const bool top_near = top.depth < Near_limit;
  const bool bottom_near = bottom.depth < Near_limit;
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
  Set_edge(face.edges[face.count++], top_x, top_y, bottom_x - top_x, bottom_y - top_y);
}

// Closes the face along the near limit: the cut points in order of y (then x), joined in pairs.
void Add_near_cut_edges(Face_edges& face) {
  Screen_point* const cuts = face.near_cuts;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (size_t i = 1; i < face.cut_count; ++i) {
      Screen_point& a = cuts[i - 1];
      Screen_point& b = cuts[i];
      if (a.y > b.y || (a.y == b.y && a.x > b.x)) {
        std::swap(a, b);
        swapped = true;
      }
    }
  }
  for (size_t i = 1; i < face.cut_count; i += 2) {
    const Screen_point& a = cuts[i - 1];
    const Screen_point& b = cuts[i];
    if (a.y != b.y) Set_edge(face.edges[face.count++], a.x, a.y, b.x - a.x, b.y - a.y);
  }
}

// The edge's x on the last of `rows` rows.
int32_t Last_x(Edge edge, int rows) {
  for (int row = 1; row < rows; ++row) Step(edge);
  return edge.x;
}

// The common band of a convex face: two edges, the left one first by x on the band's first row,
// then on its last. The edges and the writer are worked on as local copies, which stay in
// registers while the card's memory is written.
void Draw_two_edge_band(Edge* a, Edge* b, int ytop, int rows, Span_writer& writer) {
  if (a->x > b->x || (a->x == b->x && Last_x(*a, rows) > Last_x(*b, rows))) std::swap(a, b);
  Edge left = *a;
  Edge right = *b;
  Span_writer spans = writer;
  uint16_t at = Row_offset(ytop);
  for (int row = 0; row < rows; ++row, at += Bytes_per_row) {
    spans.Span(at, left.x, right.x);
    Step(left);
    Step(right);
  }
  *a = left;
  *b = right;
  writer = spans;
}

// Rows ytop .. ytop + rows - 1, all on the screen: every active edge gives its x on each row,
// the edges are ordered left to right and each pair of them bounds the spans of the face.
void Draw_band(Edge* const* band, size_t count, int ytop, int rows, Span_writer& writer) {
  if (count == 2) return Draw_two_edge_band(band[0], band[1], ytop, rows, writer);
  const size_t stride = static_cast<size_t>(rows);
  row_x.resize(count * stride);
  for (size_t i = 0; i < count; ++i) {
    int32_t* x = &row_x[i * stride];
    for (int row = 0; row < rows; ++row) {
      x[row] = band[i]->x;
      Step(*band[i]);
    }
  }
  // Left to right by x on the first row, then on the last; equal edges keep their order.
  auto first_x = [&](size_t i) { return row_x[i * stride]; };
  auto last_x = [&](size_t i) { return row_x[(i + 1) * stride - 1]; };
  order.clear();
  for (size_t i = 0; i < count; ++i) {
    size_t at = order.size();
    order.push_back(i);
    while (at > 0 &&
           (first_x(order[at - 1]) > first_x(i) ||
            (first_x(order[at - 1]) == first_x(i) && last_x(order[at - 1]) > last_x(i)))) {
      order[at] = order[at - 1];
      --at;
    }
    order[at] = i;
  }
  for (size_t i = 1; i < count; i += 2) {
    const int32_t* left = &row_x[order[i - 1] * stride];
    const int32_t* right = &row_x[order[i] * stride];
    uint16_t at = Row_offset(ytop);
    for (int row = 0; row < rows; ++row, at += Bytes_per_row)
      writer.Span(at, left[row], right[row]);
  }
}

}  // namespace

Edge Make_edge(int16_t x, int16_t top, int32_t dx, int32_t dy) {
  Edge edge;
  Set_edge(edge, x, top, dx, dy);
  return edge;
}

void Step_edge(Edge& edge) { Step(edge); }

void Fill_face(const Face& face) {
  Select_map_mask();
  // A ring of n vertices has at most n edges and n cut points, which add n / 2 edges more.
  size_t ring = 0;
  for (const Ring_node* node = face.ring; node; node = node->next) ++ring;
  const size_t most = ring + ring / 2;
  if (edges.size() < most) {
    edges.resize(most);
    active.resize(most);
    near_cuts.resize(ring);
  }
  Face_edges list{edges.data(), 0, near_cuts.data(), 0};
  for (const Ring_node* node = face.ring; node; node = node->next) {
    const Ring_node* next = node->next ? node->next : face.ring;
    Add_ring_edge(list, *node->vertex, *next->vertex);
  }
  if (list.cut_count > 0) Add_near_cut_edges(list);
  if (list.count == 0) return;

  Edge* const first = list.edges;
  Edge* const end = first + list.count;
  Span_writer writer(face.palette_index);
  int ytop = INT_MAX;
  int ylast = INT_MIN;
  for (const Edge* edge = first; edge != end; ++edge) {
    ytop = std::min<int>(ytop, edge->top);
    ylast = std::max<int>(ylast, edge->bottom);
  }
  ylast = std::min(ylast, Screen_height - 1);
  Edge** const band = active.data();
  for (;;) {
    // The band runs to the next row where an edge starts or ends. Its edges are those that have
    // started by ytop and not ended: one that starts later starts at the band's end or below.
    int band_end = INT_MAX;
    size_t count = 0;
    for (Edge* edge = first; edge != end; ++edge) {
      if (edge->top > ytop) {
        band_end = std::min<int>(band_end, edge->top);
      } else if (edge->bottom > ytop) {
        band_end = std::min<int>(band_end, edge->bottom);
        band[count++] = edge;
      }
    }
    if (band_end == INT_MAX) return;  // only edges of no height are left
    if (ytop < 0 && band_end > 0) band_end = 0;
    band_end = std::min(band_end, Screen_height - 1);
    // The last band takes the face's bottom row too; every other band leaves its end row to the
    // next one.
    const int rows = band_end - ytop + (band_end == ylast ? 1 : 0);
    if (ytop < 0) {
      for (size_t i = 0; i < count; ++i) Skip_rows(*band[i], rows);
    } else if (band_end > ytop && count > 0) {
      // (A face starting on the bottom row itself has a band that ends where it starts: the
      // row is not drawn.)
      Draw_band(band, count, ytop, rows, writer);
    }
    ytop = band_end;
    if (ytop == ylast) return;
  }
}

void Fill_spans(int16_t y, int rows, const int32_t* left, const int32_t* right, uint8_t colour) {
  Span_writer writer(colour);
  for (int row = 0; row < rows; ++row) {
    const int screen_row = y + row;
    if (screen_row >= 0 && screen_row < Screen_height) {
      writer.Span(Row_offset(screen_row), left[row], right[row]);
    }
  }
}
