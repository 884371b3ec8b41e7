// The display's drawing routines on the card, unpaced: the page clear, the fill of a few typical
// faces (one of them of 32,000 corners) and a line of text.
#include <benchmark/benchmark.h>

#include <vector>

#include "viewer/display.h"
#include "viewer/fill.h"
#include "viewer/tests/fill_corners.h"
#include "viewer/text.h"

namespace {

void Start_display() {
  Set_unchained_mode();
  Fetch_font();
  Drawing_page_offset = Second_page;
}

void BM_Clear_page(benchmark::State& state) {
  Start_display();
  for (auto _ : state) Clear_page();
}
BENCHMARK(BM_Clear_page);

void Fill(benchmark::State& state, const std::vector<Corner>& corners) {
  Start_display();
  const Corner_face face(corners, 0x2B);
  Fill_face(face.face());  // the fill's storage grows once
  for (auto _ : state) Fill_face(face.face());
}

void BM_Fill_large_quad(benchmark::State& state) {
  Fill(state, {{20, 15, 50}, {290, 40, 60}, {300, 225, 70}, {35, 200, 55}});
}
BENCHMARK(BM_Fill_large_quad);

void BM_Fill_small_triangle(benchmark::State& state) {
  Fill(state, {{150, 100, 50}, {162, 104, 50}, {153, 111, 50}});
}
BENCHMARK(BM_Fill_small_triangle);

void BM_Fill_near_cut_quad(benchmark::State& state) {
  Fill(state, {{60, 40, 30}, {260, 40, 20}, {300, 230, 0}, {20, 230, 0}});
}
BENCHMARK(BM_Fill_near_cut_quad);

// One face of 32,000 corners that crosses the near limit at every edge: its cut points are
// sorted, and its 32,000 edges are all active in one band.
void BM_Fill_near_cut_comb(benchmark::State& state) { Fill(state, Near_cut_comb(32000)); }
BENCHMARK(BM_Fill_near_cut_comb)->Unit(benchmark::kMillisecond);

void BM_Draw_text_line(benchmark::State& state) {
  Start_display();
  for (auto _ : state) {
    Draw_text(0, 14, "Conveyor 3  load 12.5 t  queue 4  busy 7", 5, 1.0, 3, 0.4);
  }
}
BENCHMARK(BM_Draw_text_line);

}  // namespace

BENCHMARK_MAIN();
