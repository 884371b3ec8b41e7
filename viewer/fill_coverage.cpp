#include "viewer/fill_coverage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fill_coverage {

Coverage Page;
Filled_faces Filled;
std::vector<Run_box>* Runs = nullptr;

namespace {

// Takes the box into the run's boxes: nothing where one of them holds it, in place of one it
// holds, else beside them while there is room; with no room left, the run's boxes are merged.
void Take_box(Run_box& run, const Screen_box& box) {
  // Mostly the box is one of them already, which a look at their words tells.
  static_assert(sizeof(Screen_box) == sizeof(uint64_t));
  uint64_t word;
  std::memcpy(&word, &box, sizeof word);
  for (int k = 0; k < run.boxes; ++k) {
    uint64_t kept;
    std::memcpy(&kept, &run.box[k], sizeof kept);
    if (kept == word) return;
  }
  for (int k = 0; k < run.boxes; ++k) {
    if (Within(box, run.box[k])) return;
    if (Within(run.box[k], box)) {
      run.box[k] = box;
      return;
    }
  }
  if (run.boxes < Run_boxes) {
    run.box[run.boxes++] = box;
  } else {
    run.merged = true;
  }
}

}  // namespace

Run_box Run_box_of(std::vector<Listed_face>& list, size_t first, size_t end) {
  Run_box run;
  run.known = true;
  int32_t x_min = INT16_MAX, x_max = INT16_MIN, y_min = INT16_MAX, y_max = INT16_MIN;
  for (size_t i = first; i < end; ++i) {
    if (!list[i].drawn) continue;
    ++run.drawn;
    const Screen_box box = Box_of(list[i]);
    if (!run.merged) Take_box(run, box);
    x_min = std::min<int32_t>(x_min, box.x_min);
    x_max = std::max<int32_t>(x_max, box.x_max);
    y_min = std::min<int32_t>(y_min, box.y_min);
    y_max = std::max<int32_t>(y_max, box.y_max);
  }
  // With no face drawn the run has no box, and nothing of it is to be covered.
  if (run.merged) {
    run.boxes = 1;
    run.box[0] = {static_cast<int16_t>(x_min), static_cast<int16_t>(x_max),
                  static_cast<int16_t>(y_min), static_cast<int16_t>(y_max)};
  }
  return run;
}

bool Run_covered(const Run_box& run, Covered_boxes& covered) {
  for (int k = 0; k < run.boxes; ++k) {
    const Screen_box& box = run.box[k];
    if (covered.Hold(box)) continue;
    if (!Box_covered(box.x_min, box.x_max, box.y_min, box.y_max)) return false;
    covered.Add(box);
  }
  return true;
}

namespace {

// Whether the two rings have the same corners on the screen, in the same order from the same one.
bool Same_corners(const Ring_node* a, const Ring_node* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    const Vertex& u = *a->vertex;
    const Vertex& v = *b->vertex;
    if (u.screen_x != v.screen_x || u.screen_y != v.screen_y || u.depth != v.depth) return false;
  }
  return a == nullptr && b == nullptr;
}

}  // namespace

bool Filled_faces::Copy_of_filled(const Face& face, const Screen_box& box) {
  uint64_t word;
  std::memcpy(&word, &box, sizeof word);
  Kept& kept = kept_[(word * 0x9E3779B97F4A7C15ull) >> 54 & (Size - 1)];
  uint64_t kept_word;
  std::memcpy(&kept_word, &kept.box, sizeof kept_word);
  if (kept.generation == generation_ && kept_word == word &&
      Same_corners(kept.face->ring, face.ring)) {
    return true;
  }
  kept = {generation_, box, &face};
  return false;
}

void Filled_faces::Forget() {
  if (++generation_ != 0) return;
  // (Once in four thousand million lists: no entry of an earlier round may pass for this one.)
  for (Kept& kept : kept_) kept = Kept{};
  generation_ = 1;
}

void Reset() {
  Filled.Forget();
  std::memset(Page.bits, 0, sizeof Page.bits);
  Page.covered = 0;
  Page.faces = 0;
  Page.hidden = 0;
}

bool Box_covered(int32_t x_min, int32_t x_max, int32_t y_min, int32_t y_max) {
  x_min = std::max(x_min, 0);
  x_max = std::min<int32_t>(x_max, Screen_width - 1);
  y_min = std::max(y_min, 0);
  y_max = std::min<int32_t>(y_max, Screen_height - 1);
  if (x_min > x_max) return true;
  const int first = x_min >> 6, last = x_max >> 6;
  const uint64_t first_mask = ~uint64_t{0} << (x_min & 63);
  const uint64_t last_mask = ~uint64_t{0} >> (63 - (x_max & 63));
  // The pixels found open, gathered row by row: most boxes lie within one or two words.
  uint64_t open = 0;
  if (first == last) {
    const uint64_t mask = first_mask & last_mask;
    for (int y = y_min; y <= y_max && open == 0; ++y) open = mask & ~Page.bits[y][first];
  } else {
    for (int y = y_min; y <= y_max && open == 0; ++y) {
      const uint64_t* const bits = Page.bits[y];
      open = (first_mask & ~bits[first]) | (last_mask & ~bits[last]);
      for (int w = first + 1; w < last; ++w) open |= ~bits[w];
    }
  }
  return open == 0;
}

int Cover_wide(uint8_t* row, int y, int32_t xl, int32_t xr, uint64_t pattern) {
  int newly = 0;
  for (int w = xl >> 6; w <= xr >> 6; ++w) {
    uint64_t mask = ~uint64_t{0};
    if (w == xl >> 6) mask <<= xl & 63;
    if (w == xr >> 6) mask &= ~uint64_t{0} >> (63 - (xr & 63));
    const uint64_t open = mask & ~Page.bits[y][w];
    Page.bits[y][w] |= mask;
    newly += std::popcount(open);
    Write_open(row + 64 * w, open, pattern);
  }
  return newly;
}

}  // namespace fill_coverage
