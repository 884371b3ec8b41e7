#pragma once
// The rasteriser: fills one projected face on the drawing page by an even-odd scan of horizontal
// bands, cutting it where its depth falls below the near limit. It reads only the screen side of
// the vertices (x, y, depth) and the face's palette index.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/object3d.h"

// Depth in whole units below which faces are cut away.
extern int16_t Near_limit;

// Whether the bands of the common face step their two edges together in the lanes of AVX2
// registers: where the processor has them, unless turned off. Both ways draw the same pictures.
extern bool Fill_with_avx2;

// How Fill_faces orders a list where the card's pixel bytes are written directly. All ways draw
// the same pictures.
enum class List_order {
  Painted,        // farthest first, each face over those before it
  Nearest_first,  // each face writing only the pixels that no nearer one covers
  Chosen,         // nearest first where that passes over many hidden faces, else painted
};
extern List_order Fill_list_order;  // Chosen unless a test sets it

// One edge taking part in a fill, from row `top` down to row `bottom`. Its x is that of the
// current row; flat edges give the first pixel of their run on each row.
//
// Each of the seven stepping rules (vertical, steep or flat Bresenham steps and the diagonal, to
// the right or to the left) moves x by the same whole run on every row, and by one pixel more on
// the rows where a running fraction borrows: a steep edge has a run of 0, a flat one the whole
// pixels of dx / dy. The edge keeps its rule in that form, so a step costs the same few
// operations whatever the rule. The x of the next row is kept one row ahead, since the first row
// of a flat edge moves by only half a run.
struct Edge {
  int16_t top = 0;
  int16_t bottom = 0;
  int32_t x = 0;
  int32_t next_x = 0;       // x of the row after the current one
  int32_t fraction = 0;     // from 0 up to the denominator, exclusive
  int32_t remainder = 0;    // taken off the fraction on every row; a borrow adds the denominator
  int32_t denominator = 1;
  int32_t run = 0;          // pixels moved on every row, signed by the direction
  int32_t direction = 0;    // +1 or -1: the pixel more on a row whose fraction borrows
  bool descending = false;  // the face's ring runs down along it
};

// The edge from its top end (x, top) over dy > 0 rows and dx columns.
Edge Make_edge(int16_t x, int16_t top, int32_t dx, int32_t dy);
// Moves the edge's x on to the next row.
void Step_edge(Edge& edge);

// Fills the face in its palette index. The ring is read as a closed polygon.
void Fill_face(const Face& face);
// Fill_face for each of the faces in turn.
void Fill_faces(const std::vector<const Face*>& faces);

// A face of the draw list as Draw_frame keeps it, in the list's order: its sort key, whether it
// is drawn, and its screen box while its corners stay where they are on the screen (none where
// not known yet).
struct Listed_face {
  uint32_t rank;
  bool drawn;
  Screen_box box;
  Face* face;
};

// The entries of Draw_frame's list by runs of Run_length, from the first: boxes that hold the
// screen boxes of a run's drawn faces, each face's box within one of them, and how many faces
// they are, where known. Copies of a picture waiting on top of each other give runs in which the
// boxes of a few faces come round in turns: those are kept apart, up to Run_boxes of them, so
// that each can be found covered where the box holding them all is not; a run of more has that
// one box (merged). The sort forgets a run's boxes where it rewrites one of its entries.
constexpr size_t Run_length = 64;
// How many runs a list of that many entries has.
constexpr size_t Run_count(size_t entries) { return (entries + Run_length - 1) / Run_length; }
constexpr int Run_boxes = 8;
struct Run_box {
  bool known = false;
  bool merged = false;
  uint8_t drawn = 0;
  // Frames left before a merged box is looked at again, after it was found not covered: a run
  // that shows costs the look at its box once in a while, not every frame.
  uint8_t wait = 0;
  uint8_t boxes = 0;  // used of `box`
  Screen_box box[Run_boxes];
};

// Fill_faces for the drawn faces of Draw_frame's list, whose corners stay where they are until
// Classify_faces looks at them again: filling them nearest first, the fill keeps each face's
// screen box in its entry, and passes over a face that nearer ones hide without reading it.
// Given the list's runs, it keeps their boxes too, and passes over a run whose box nearer faces
// cover without a look at its entries: still faces hidden behind others cost little from frame
// to frame.
void Fill_listed_faces(std::vector<Listed_face>& list, std::vector<Run_box>* runs = nullptr);

// Whether the next list is likely to be filled nearest first, so that its faces' screen boxes
// are wanted.
bool Fill_uses_boxes();

// Writes `rows` spans of one colour from row y on, span r from left[r] to right[r] inclusive,
// clipped to the screen. Expects the sequencer index at the map mask, as Fill_face leaves it.
void Fill_spans(int16_t y, int rows, const int32_t* left, const int32_t* right, uint8_t colour);
