#include "viewer/fill.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/vga.h"
#include "viewer/display.h"

int16_t Near_limit = 1;

namespace {

struct Screen_point {
  int16_t x = 0;
  int16_t y = 0;
};

// Storage reused from face to face, so that a frame allocates nothing once it has grown.
std::vector<Edge> edges;
std::vector<Screen_point> near_cuts;  // where the face's edges cross the near limit
std::vector<Edge*> active;
std::vector<int32_t> row_x;  // per active edge, its x on each row of the band
std::vector<size_t> order;   // the active edges from left to right

// +1 for the kinds that move right, -1 for those that move left (Vertical never moves).
constexpr int32_t Direction(Step_kind kind) { return static_cast<uint8_t>(kind) & 1 ? 1 : -1; }

[[gnu::always_inline]] inline void Step(Edge& edge) {
  const int32_t step = Direction(edge.kind);
  if (edge.kind >= Step_kind::Flat_right) {
    while (edge.error < 0) {
      edge.x += step;
      edge.error += edge.minor_increment;
    }
    edge.x += step;
    edge.error += edge.major_increment;
  } else if (edge.error >= 0) {
    edge.x += step;
    edge.error += edge.major_increment;
  } else {
    edge.error += edge.minor_increment;
  }
}

void Skip_rows(Edge& edge, int rows) {
  switch (edge.kind) {
    case Step_kind::Vertical:
      return;
    case Step_kind::Diagonal_right:
    case Step_kind::Diagonal_left:
      edge.x += Direction(edge.kind) * rows;
      return;
    default:
      for (int row = 0; row < rows; ++row) Step(edge);
  }
}

// Writes spans in one colour through the map mask, whose index is already selected.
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
    uint16_t at = static_cast<uint16_t>(row_offset + first);
    if (first == last) {
      mask_.Set(Left_edge_mask[xl & 3] & Right_edge_mask[xr & 3]);
      Video_write_byte(at, colour_);
      return;
    }
    mask_.Set(Left_edge_mask[xl & 3]);
    Video_write_byte(at++, colour_);
    const int32_t whole = last - first - 1;
    if (whole > 0) {
      mask_.Set(0x0F);
      Video_store_words(at, pair_, static_cast<uint16_t>(whole / 2));
      at = static_cast<uint16_t>(at + (whole & ~1));
      if (whole & 1) Video_write_byte(at++, colour_);
    }
    mask_.Set(Right_edge_mask[xr & 3]);
    Video_write_byte(at, colour_);
  }

 private:
  Map_mask mask_;
  uint8_t colour_;
  uint16_t pair_;
};

uint16_t Row_offset(int y) {
  return static_cast<uint16_t>(Drawing_page_offset + y * Bytes_per_row);
}

// Builds the edge in place: the fill keeps its edges in reused storage.
[[gnu::always_inline]] inline void Set_edge(Edge& edge, int32_t x, int32_t top, int32_t dx,
                                            int32_t dy) {
  edge.top = static_cast<int16_t>(top);
  edge.bottom = static_cast<int16_t>(top + dy);
  edge.x = x;
  const int32_t a = std::abs(dx);
  const bool right = dx > 0;
  // Vertical and diagonal edges step by the steep rule, with an error that stays negative (x
  // stays) or at 0 (x moves every row). An edge of no height never becomes active.
  if (dx == 0 || dy == 0) {
    edge.kind = Step_kind::Vertical;
    edge.error = -1;
    edge.minor_increment = 0;
    edge.major_increment = 0;
  } else if (a < dy) {
    edge.kind = right ? Step_kind::Steep_right : Step_kind::Steep_left;
    edge.error = 2 * a - dy;
    edge.minor_increment = 2 * a;
    edge.major_increment = 2 * a - 2 * dy;
  } else if (a == dy) {
    edge.kind = right ? Step_kind::Diagonal_right : Step_kind::Diagonal_left;
    edge.error = 0;
    edge.minor_increment = 0;
    edge.major_increment = 0;
  } else {
    edge.kind = right ? Step_kind::Flat_right : Step_kind::Flat_left;
    edge.error = 2 * dy - a;
    edge.minor_increment = 2 * dy;
    edge.major_increment = 2 * dy - 2 * a;
  }
}

// An edge of the ring, cut where one end lies nearer than the near limit.
void Add_ring_edge(const Vertex& from, const Vertex& to) {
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
    near_cuts.push_back(point);
    if (top_near) {
      top_x = point.x;
      top_y = point.y;
    } else {
      bottom_x = point.x;
      bottom_y = point.y;
    }
  }
  Set_edge(edges.emplace_back(), top_x, top_y, bottom_x - top_x, bottom_y - top_y);
}

// Closes the face along the near limit: the cut points in order of y (then x), joined in pairs.
void Add_near_cut_edges() {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (size_t i = 1; i < near_cuts.size(); ++i) {
      Screen_point& a = near_cuts[i - 1];
      Screen_point& b = near_cuts[i];
      if (a.y > b.y || (a.y == b.y && a.x > b.x)) {
        std::swap(a, b);
        swapped = true;
      }
    }
  }
  for (size_t i = 1; i < near_cuts.size(); i += 2) {
    const Screen_point& a = near_cuts[i - 1];
    const Screen_point& b = near_cuts[i];
    if (a.y != b.y) Set_edge(edges.emplace_back(), a.x, a.y, b.x - a.x, b.y - a.y);
  }
}

// The common band of a convex face: two edges, the left one first by x on the band's first row,
// then on its last.
void Draw_two_edge_band(Edge* a, Edge* b, int ytop, int rows, Span_writer& writer) {
  if (a->x == b->x) {
    Edge last_a = *a;
    Edge last_b = *b;
    for (int row = 1; row < rows; ++row) {
      Step(last_a);
      Step(last_b);
    }
    if (last_a.x > last_b.x) std::swap(a, b);
  } else if (a->x > b->x) {
    std::swap(a, b);
  }
  uint16_t at = Row_offset(ytop);
  for (int row = 0; row < rows; ++row, at += Bytes_per_row) {
    writer.Span(at, a->x, b->x);
    Step(*a);
    Step(*b);
  }
}

// Rows ytop .. ytop + rows - 1, all on the screen: every active edge gives its x on each row,
// the edges are ordered left to right and each pair of them bounds the spans of the face.
void Draw_band(int ytop, int rows, Span_writer& writer) {
  const size_t count = active.size();
  if (count == 2) return Draw_two_edge_band(active[0], active[1], ytop, rows, writer);
  const size_t stride = static_cast<size_t>(rows);
  row_x.resize(count * stride);
  for (size_t i = 0; i < count; ++i) {
    int32_t* x = &row_x[i * stride];
    for (int row = 0; row < rows; ++row) {
      x[row] = active[i]->x;
      Step(*active[i]);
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
  edges.clear();
  near_cuts.clear();
  for (const Ring_node* node = face.ring; node; node = node->next) {
    const Ring_node* next = node->next ? node->next : face.ring;
    Add_ring_edge(*node->vertex, *next->vertex);
  }
  if (!near_cuts.empty()) Add_near_cut_edges();
  if (edges.empty()) return;

  Span_writer writer(face.palette_index);
  int ytop = INT_MAX;
  int ylast = INT_MIN;
  for (const Edge& edge : edges) {
    ytop = std::min<int>(ytop, edge.top);
    ylast = std::max<int>(ylast, edge.bottom);
  }
  ylast = std::min(ylast, Screen_height - 1);
  for (;;) {
    // The band runs to the next row where an edge starts or ends.
    int band_end = INT_MAX;
    for (const Edge& edge : edges) {
      const int row = edge.top > ytop ? edge.top : edge.bottom;
      if (row > ytop) band_end = std::min(band_end, row);
    }
    if (band_end == INT_MAX) return;  // only edges of no height are left
    if (ytop < 0 && band_end > 0) band_end = 0;
    band_end = std::min(band_end, Screen_height - 1);
    // The last band takes the face's bottom row too; every other band leaves its end row to the
    // next one.
    const int rows = band_end - ytop + (band_end == ylast ? 1 : 0);
    active.clear();
    for (Edge& edge : edges) {
      if (edge.bottom > ytop && edge.top < band_end) active.push_back(&edge);
    }
    if (ytop < 0) {
      for (Edge* edge : active) Skip_rows(*edge, rows);
    } else if (rows > 0 && !active.empty()) {
      Draw_band(ytop, rows, writer);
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
