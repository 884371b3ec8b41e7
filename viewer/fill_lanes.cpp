// Fill_faces_in_lanes: the faces of three or four corners that the common face's path draws,
// up to eight at a time, a face in each lane of AVX2 registers. Their edges are built together
// and their two sides' x worked out together row by row, every face from its own top row, into
// span storage; then the faces' spans are written one face after another, in their order. The
// rows of all the bands of eight faces are one loop, so the ends of bands, which differ from
// face to face and were mispredicted where each band had a loop of its own, cost no jumps.
//
// An edge slot of a face is its edge from corner k to the next. Each row, every slot whose edge
// has started is stepped, and each side's x is that of its slot whose edge covers the row: from
// its top row to the row before its bottom, or to its bottom on the face's last row. The two
// sides keep one order for the whole face, that of the first row where they are apart.
// Fill_plain_face orders them band by band: by x on the band's first row, at the same x by x on
// its last row, and at the same x there too by ring order. Where the first two would order them
// the other way, the spans here have no pixel on that row; where the ring decides, the order
// matters only if the sides are apart somewhere in the band. So a face goes to the face-by-face
// paths where a span has no pixel, or where a band begins and ends with its sides at the same x
// and has them apart between; every face drawn here gets exactly the spans Fill_plain_face gives
// it. Filled nearest first (Covered), the batches take the list from its end, and each face's
// spans are written only where nearer faces have left pixels uncovered (fill_coverage.h).
#include "platform/x86.h"

#if TALON_X86
#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "geometry/fixed_avx2.h"
#include "platform/vga.h"
#include "viewer/display.h"
#include "viewer/fill.h"
#include "viewer/fill_coverage.h"
#include "viewer/fill_paths.h"

using fill_paths::Fill_general_face;
using fill_paths::Fill_plain_face_avx2;
using fill_paths::Leave_map_mask;
using fill_paths::Plain_span_avx2;
using fill_paths::Row_offset;

namespace {

constexpr int Batch_faces = 8;

// The lanes past `count` hold what the last batch left there, or nothing: their results are
// not used.
struct Face_batch {
  const Face* faces[Batch_faces] = {};
  int count = 0;
  alignas(32) int32_t corners[Batch_faces] = {};  // 3 or 4; 0 where the lanes leave the face
  alignas(32) int32_t x[4][Batch_faces] = {};     // corner k of each face
  alignas(32) int32_t y[4][Batch_faces] = {};
};

// The sides' x on each row from each face's top, a face in each lane of a row.
struct Batch_rows {
  alignas(32) int32_t down_x[Screen_height][Batch_faces];
  alignas(32) int32_t up_x[Screen_height][Batch_faces];
};
Batch_rows batch_rows;

// Adds the face, with its corners where it may be drawn in the lanes.
void Add_to_batch(Face_batch& batch, const Face& face) {
  const int lane = batch.count++;
  batch.faces[lane] = &face;
  batch.corners[lane] = 0;
  int corners = 0;
  bool fits = true;
  for (const Ring_node* node = face.ring; node; node = node->next, ++corners) {
    if (corners == 4) return;
    const Vertex& v = *node->vertex;
    batch.x[corners][lane] = v.screen_x;
    batch.y[corners][lane] = v.screen_y;
    fits &= v.depth >= Near_limit && v.screen_x >= 0 && v.screen_x < Screen_width;
  }
  if (fits && corners >= 3) {
    if (corners == 3) batch.x[3][lane] = batch.y[3][lane] = 0;
    batch.corners[lane] = corners;
  }
}

// Set_edge's parts for an edge in each lane from its top x and its dx and dy > 0 (lanes with
// another dy are not used). The flat rule's run is the quotient of two whole numbers below 2^16
// in single precision, which truncates to the exact one: a quotient that is not whole lies at
// least 1/dy below the next whole number, far more than its rounding error.
struct Edge_parts {
  __m256i next_x, fraction, remainder, denominator, run, direction;
};

TALON_AVX2 Edge_parts Set_edges(__m256i x, __m256i dx, __m256i dy) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i a = _mm256_abs_epi32(dx);
  const __m256i direction =
      _mm256_sub_epi32(_mm256_and_si256(_mm256_cmpgt_epi32(dx, zero), _mm256_set1_epi32(2)), one);
  const __m256i two_a = _mm256_add_epi32(a, a);
  const __m256i two_dy = _mm256_add_epi32(dy, dy);
  const __m256i flat = _mm256_cmpgt_epi32(a, dy);
  // Steep (and vertical and diagonal): whether the first row moves x.
  const __m256i error = _mm256_sub_epi32(two_a, dy);
  const __m256i moves = _mm256_cmpgt_epi32(error, _mm256_set1_epi32(-1));
  const __m256i next_error =
      _mm256_sub_epi32(_mm256_add_epi32(error, two_a), _mm256_and_si256(two_dy, moves));
  const __m256i steep_next_x = _mm256_add_epi32(x, _mm256_and_si256(direction, moves));
  const __m256i steep_fraction = _mm256_sub_epi32(_mm256_sub_epi32(two_a, one), next_error);
  // Flat: the run and what is left over, the first row's half run rounded up.
  const __m256i divisor = _mm256_max_epi32(dy, one);
  const __m256i run = _mm256_cvttps_epi32(
      _mm256_div_ps(_mm256_cvtepi32_ps(a), _mm256_cvtepi32_ps(divisor)));
  const __m256i left_over = _mm256_sub_epi32(a, _mm256_mullo_epi32(run, divisor));
  const __m256i first_run = _mm256_add_epi32(
      _mm256_srai_epi32(run, 1),
      _mm256_or_si256(_mm256_and_si256(run, one),
                      _mm256_srli_epi32(_mm256_cmpgt_epi32(left_over, zero), 31)));
  const __m256i flat_next_x = _mm256_add_epi32(x, _mm256_sign_epi32(first_run, direction));
  const __m256i flat_fraction = _mm256_sub_epi32(_mm256_mullo_epi32(first_run, two_dy), a);
  return {_mm256_blendv_epi8(steep_next_x, flat_next_x, flat),
          _mm256_blendv_epi8(steep_fraction, flat_fraction, flat),
          _mm256_blendv_epi8(two_a, _mm256_add_epi32(left_over, left_over), flat),
          two_dy,
          _mm256_and_si256(_mm256_sign_epi32(run, direction), flat),
          direction};
}

TALON_AVX2 __m256i Load_lanes(const int32_t* lanes) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

// Draws the batch's faces in order and empties it; with Covered, as faces of a list filled
// nearest first.
template <bool Covered>
[[gnu::target("avx2")]] void Draw_batch(Face_batch& batch) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i all = _mm256_set1_epi32(-1);
  const __m256i never = _mm256_set1_epi32(INT_MAX);
  const __m256i lowest = _mm256_set1_epi32(INT_MIN);
  const __m256i corners = Load_lanes(batch.corners);
  const __m256i triangle = _mm256_cmpeq_epi32(corners, _mm256_set1_epi32(3));
  const __m256i face_used = _mm256_cmpgt_epi32(corners, zero);
  const __m256i slot_used[4] = {face_used, face_used, face_used,
                                _mm256_cmpeq_epi32(corners, _mm256_set1_epi32(4))};

  // The edges: slot k from corner k to the next, its stepping parts as Set_edge makes them.
  __m256i x[4], next_x[4], fraction[4], remainder[4], remainder_less[4], run[4],
      run_and_direction[4];
  __m256i top[4], bottom[4], down[4], sloped[4];  // sloped: used and not level
  __m256i ytop = never, ymax = lowest;
  for (int k = 0; k < 4; ++k) {
    const __m256i from_x = Load_lanes(batch.x[k]), from_y = Load_lanes(batch.y[k]);
    __m256i to_x = Load_lanes(batch.x[(k + 1) & 3]), to_y = Load_lanes(batch.y[(k + 1) & 3]);
    if (k == 2) {
      to_x = _mm256_blendv_epi8(to_x, Load_lanes(batch.x[0]), triangle);
      to_y = _mm256_blendv_epi8(to_y, Load_lanes(batch.y[0]), triangle);
    }
    down[k] = _mm256_and_si256(_mm256_cmpgt_epi32(to_y, from_y), slot_used[k]);
    sloped[k] = _mm256_andnot_si256(_mm256_cmpeq_epi32(to_y, from_y), slot_used[k]);
    x[k] = _mm256_blendv_epi8(to_x, from_x, down[k]);
    top[k] = _mm256_blendv_epi8(to_y, from_y, down[k]);
    bottom[k] = _mm256_blendv_epi8(from_y, to_y, down[k]);
    const __m256i dx = _mm256_sub_epi32(_mm256_blendv_epi8(from_x, to_x, down[k]), x[k]);
    const Edge_parts parts = Set_edges(x[k], dx, _mm256_sub_epi32(bottom[k], top[k]));
    next_x[k] = parts.next_x;
    fraction[k] = parts.fraction;
    remainder[k] = parts.remainder;
    remainder_less[k] = _mm256_sub_epi32(parts.remainder, parts.denominator);
    run[k] = parts.run;
    run_and_direction[k] = _mm256_add_epi32(parts.run, parts.direction);
    ytop = _mm256_min_epi32(ytop, _mm256_blendv_epi8(never, top[k], slot_used[k]));
    ymax = _mm256_max_epi32(ymax, _mm256_blendv_epi8(lowest, bottom[k], slot_used[k]));
  }
  const __m256i ylast = _mm256_min_epi32(ymax, _mm256_set1_epi32(Screen_height - 1));

  // Two sides, as Fill_plain_face finds them among the ring's edges without the level ones: the
  // down flags change twice around the ring. The edge before a slot's is the sloped one before
  // it (an unused slot 3 is passed over as a level one is).
  __m256i changes = zero;
  for (int k = 0; k < 4; ++k) {
    const int back_1 = (k + 3) & 3, back_2 = (k + 2) & 3, back_3 = (k + 1) & 3;
    const __m256i before = _mm256_blendv_epi8(
        _mm256_blendv_epi8(down[back_3], down[back_2], sloped[back_2]), down[back_1],
        sloped[back_1]);
    changes = _mm256_sub_epi32(changes,
                               _mm256_and_si256(_mm256_xor_si256(down[k], before), sloped[k]));
  }
  const __m256i candidate =
      _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi32(changes, _mm256_set1_epi32(2)),
                                        _mm256_cmpgt_epi32(ytop, all)),
                       face_used);

  // The rows each slot's edge covers: from its top, if that is above the face's last row, to
  // the row before its bottom, or to its bottom where that is the face's last row.
  __m256i start[4], end[4];
  for (int k = 0; k < 4; ++k) {
    start[k] = _mm256_blendv_epi8(never, top[k],
                                  _mm256_and_si256(sloped[k], _mm256_cmpgt_epi32(ylast, top[k])));
    end[k] = _mm256_sub_epi32(bottom[k], _mm256_cmpeq_epi32(bottom[k], ylast));
  }
  // A face starting on the bottom row draws nothing.
  const __m256i face_rows = _mm256_and_si256(_mm256_sub_epi32(_mm256_sub_epi32(ylast, ytop), all),
                                             _mm256_cmpgt_epi32(ylast, ytop));
  alignas(32) int32_t rows_of[Batch_faces];
  _mm256_store_si256(reinterpret_cast<__m256i*>(rows_of), _mm256_and_si256(face_rows, candidate));
  int most_rows = 0;
  for (int lane = 0; lane < batch.count; ++lane) most_rows = std::max(most_rows, rows_of[lane]);

  // The rows. Bands begin on the top row and wherever an edge starts, and end on the row before
  // the next one begins or on the last row.
  __m256i y = ytop;
  __m256i begins = all;
  __m256i least_gap = never, most_gap = lowest;  // of up x less down x
  __m256i down_left = all, apart = zero;         // the sides' order; whether it is known yet
  __m256i tied_start = zero, differs = zero;     // in the band so far
  __m256i unsure = zero;
  for (int r = 0; r < most_rows; ++r) {
    __m256i down_x = zero, up_x = zero, begins_next = zero;
    const __m256i y_next = _mm256_add_epi32(y, one);
    for (int k = 0; k < 4; ++k) {
      const __m256i covers =
          _mm256_andnot_si256(_mm256_cmpgt_epi32(start[k], y), _mm256_cmpgt_epi32(end[k], y));
      const __m256i here = _mm256_and_si256(x[k], covers);
      down_x = _mm256_or_si256(down_x, _mm256_and_si256(here, down[k]));
      up_x = _mm256_or_si256(up_x, _mm256_andnot_si256(down[k], here));
      begins_next = _mm256_or_si256(begins_next, _mm256_cmpeq_epi32(start[k], y_next));
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(batch_rows.down_x[r]), down_x);
    _mm256_store_si256(reinterpret_cast<__m256i*>(batch_rows.up_x[r]), up_x);

    const __m256i in_face = _mm256_cmpgt_epi32(face_rows, _mm256_set1_epi32(r));
    const __m256i gap = _mm256_sub_epi32(up_x, down_x);
    least_gap = _mm256_min_epi32(least_gap, _mm256_blendv_epi8(never, gap, in_face));
    most_gap = _mm256_max_epi32(most_gap, _mm256_blendv_epi8(lowest, gap, in_face));
    const __m256i tie = _mm256_cmpeq_epi32(gap, zero);
    const __m256i first_apart = _mm256_andnot_si256(_mm256_or_si256(tie, apart), in_face);
    down_left = _mm256_blendv_epi8(down_left, _mm256_cmpgt_epi32(gap, zero), first_apart);
    apart = _mm256_or_si256(apart, first_apart);
    tied_start = _mm256_blendv_epi8(tied_start, tie, begins);
    differs = _mm256_or_si256(_mm256_andnot_si256(begins, differs), _mm256_andnot_si256(tie, all));
    const __m256i band_ends = _mm256_or_si256(begins_next, _mm256_cmpeq_epi32(y, ylast));
    unsure = _mm256_or_si256(
        unsure, _mm256_and_si256(_mm256_and_si256(band_ends, tied_start),
                                 _mm256_and_si256(_mm256_and_si256(tie, differs), in_face)));
    begins = begins_next;

    // Every edge that has started moves on to the next row.
    for (int k = 0; k < 4; ++k) {
      const __m256i started = _mm256_cmpgt_epi32(y_next, start[k]);
      const __m256 less = _mm256_castsi256_ps(_mm256_sub_epi32(fraction[k], remainder[k]));
      const __m256 borrowed =
          _mm256_castsi256_ps(_mm256_sub_epi32(fraction[k], remainder_less[k]));
      const __m256i moved_fraction = _mm256_castps_si256(_mm256_blendv_ps(less, borrowed, less));
      const __m256i moved_next_x = _mm256_add_epi32(
          next_x[k],
          _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(run[k]),
                                               _mm256_castsi256_ps(run_and_direction[k]), less)));
      x[k] = _mm256_blendv_epi8(x[k], next_x[k], started);
      next_x[k] = _mm256_blendv_epi8(next_x[k], moved_next_x, started);
      fraction[k] = _mm256_blendv_epi8(fraction[k], moved_fraction, started);
    }
    y = y_next;
  }

  // Drawn here: no span without a pixel, and no band whose order the ring decides.
  const __m256i empty = _mm256_blendv_epi8(_mm256_cmpgt_epi32(most_gap, zero),
                                           _mm256_cmpgt_epi32(zero, least_gap), down_left);
  const int drawn = _mm256_movemask_ps(
      _mm256_castsi256_ps(_mm256_andnot_si256(_mm256_or_si256(empty, unsure), candidate)));
  const int lefts = _mm256_movemask_ps(_mm256_castsi256_ps(down_left));
  alignas(32) int32_t top_of[Batch_faces];
  _mm256_store_si256(reinterpret_cast<__m256i*>(top_of), ytop);

  for (int lane = 0; lane < batch.count; ++lane) {
    const Face& face = *batch.faces[lane];
    if (!(drawn >> lane & 1)) {
      if (!Fill_plain_face_avx2<Covered>(face)) Fill_general_face<Covered>(face);
      continue;
    }
    const int rows = rows_of[lane];
    if (rows == 0) continue;
    const bool left_down = lefts >> lane & 1;
    const int32_t* left = left_down ? &batch_rows.down_x[0][lane] : &batch_rows.up_x[0][lane];
    const int32_t* right = left_down ? &batch_rows.up_x[0][lane] : &batch_rows.down_x[0][lane];
    const int top = top_of[lane];
    uint8_t* row = Video_pixel_bytes(Row_offset(top));
    const __m128i pattern = _mm_set1_epi8(static_cast<char>(face.palette_index));
    if constexpr (Covered) {
      const uint64_t pattern8 = face.palette_index * 0x0101010101010101ull;
      int32_t newly = 0;  // pixels covered
      for (int r = 0; r < rows; ++r, row += 4 * Bytes_per_row) {
        newly += fill_coverage::Span_avx2(row, top + r, left[r * Batch_faces],
                                          right[r * Batch_faces], pattern8, pattern);
      }
      fill_coverage::Page.covered += newly;
    } else {
      bool no_pixel = false;  // never: such faces went the other way
      for (int r = 0; r < rows; ++r, row += 4 * Bytes_per_row) {
        Plain_span_avx2(row, left[r * Batch_faces], right[r * Batch_faces], pattern, no_pixel);
      }
    }
    Leave_map_mask(left[(rows - 1) * Batch_faces], right[(rows - 1) * Batch_faces]);
  }
  batch.count = 0;
}

template <bool Covered, typename List>
void Fill_list_in_lanes(List& list) {
  Face_batch batch;
  auto add = [&batch](const Face& face) {
    Add_to_batch(batch, face);
    if (batch.count == Batch_faces) Draw_batch<Covered>(batch);
  };
  if constexpr (Covered) {
    fill_coverage::Nearest_first(list, add, [&batch] {
      if (batch.count == 0) return false;
      Draw_batch<Covered>(batch);
      return true;
    });
  } else {
    for (const auto& item : list) {
      if (const Face* face = fill_coverage::Face_to_draw(item)) add(*face);
    }
  }
  if (batch.count > 0) Draw_batch<Covered>(batch);
}

}  // namespace

template <bool Covered>
void Fill_faces_in_lanes(const std::vector<const Face*>& faces) {
  Fill_list_in_lanes<Covered>(faces);
}
template <bool Covered>
void Fill_faces_in_lanes(std::vector<Listed_face>& list) {
  Fill_list_in_lanes<Covered>(list);
}
template void Fill_faces_in_lanes<false>(const std::vector<const Face*>& faces);
template void Fill_faces_in_lanes<true>(const std::vector<const Face*>& faces);
template void Fill_faces_in_lanes<false>(std::vector<Listed_face>& list);
template void Fill_faces_in_lanes<true>(std::vector<Listed_face>& list);
#endif  // TALON_X86
