#pragma once
// The rasteriser: fills one projected face on the drawing page by an even-odd scan of horizontal
// bands, cutting it where its depth falls below the near limit. It reads only the screen side of
// the vertices (x, y, depth) and the face's palette index.
#include <cstdint>

#include "geometry/object3d.h"

// Depth in whole units below which faces are cut away.
extern int16_t Near_limit;

// How an edge's x moves from one row to the next: not at all, by a Bresenham step when it is
// steeper than 45 degrees, by one pixel on the diagonal, or by a run of pixels when it is
// flatter; to the right or to the left. The kinds that move right have odd values.
enum class Step_kind : uint8_t {
  Vertical,
  Steep_right,
  Steep_left,
  Diagonal_right,
  Diagonal_left,
  Flat_right,
  Flat_left,
};

// One edge taking part in a fill, from row `top` down to row `bottom`. Its x is that of the
// current row; flat edges give the first pixel of their run on each row.
struct Edge {
  int16_t top = 0;
  int16_t bottom = 0;
  Step_kind kind = Step_kind::Vertical;
  int32_t x = 0;
  int32_t error = 0;
  int32_t minor_increment = 0;  // added to the error while it is negative
  int32_t major_increment = 0;  // added to the error when it is not negative
};

// The edge from its top end (x, top) over dy > 0 rows and dx columns.
Edge Make_edge(int16_t x, int16_t top, int32_t dx, int32_t dy);
// Moves the edge's x on to the next row.
void Step_edge(Edge& edge);

// Fills the face in its palette index. The ring is read as a closed polygon.
void Fill_face(const Face& face);

// Writes `rows` spans of one colour from row y on, span r from left[r] to right[r] inclusive,
// clipped to the screen. Expects the sequencer index at the map mask, as Fill_face leaves it.
void Fill_spans(int16_t y, int rows, const int32_t* left, const int32_t* right, uint8_t colour);
