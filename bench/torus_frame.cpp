// One frame of the torus scene, headless and unpaced, and the steps it is made of: projection,
// clear, classification, sort, fills, and the scan-out of the shown page. Every benchmark also
// counts the heap allocations it makes per iteration.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "apps/torus/tori.h"
#include "geometry/object3d.h"
#include "geometry/shading.h"
#include "geometry/view.h"
#include "platform/host/harness.h"
#include "platform/scan_out.h"
#include "viewer/camera.h"
#include "viewer/display.h"
#include "viewer/fill.h"
#include "viewer/pipeline.h"
#include "viewer/world.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Out of line, so that the compiler never pairs a new expression with the free inside.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Torus_scene {
  Tori tori;
  std::filesystem::path folder;  // the run folder, with OUTPUT.LOG

  // The torus program's start-up, in a folder of its own.
  Torus_scene() {
    namespace fs = std::filesystem;
    fs::path model = fs::path(__FILE__).parent_path() / ".." / "apps" / "models" / "torus.3d";
    std::string pattern = (fs::temp_directory_path() / "bench_viewer.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    fs::copy_file(model, folder / "torus.3d");
    fs::current_path(folder);

    harness::Power_on();
    harness::Type("k");
    Start_world();
    Set_ambient(0.5);
    Set_light(0.75, 0, -1, -0.75);
    tori = Build_tori();
    Set_viewpoint(200, 0, 0, 0, 0, 0);
    Set_view_window(-20, -15, 20, 15);
    Draw_frame();
  }

  ~Torus_scene() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
};

Torus_scene& Scene() {
  static Torus_scene scene;
  return scene;
}

void Project_all() {
  for (object3d* object = World_list; object != nullptr; object = object->next) {
    object->Project_vertices();
  }
}

void Fill_drawn() {
  for (const Face* face = Face_draw_list; face != nullptr; face = face->next_drawn) {
    if (face->drawn) Fill_face(*face);
  }
}

// Allocations per iteration of the timed loop.
void Count_allocations(benchmark::State& state, long before) {
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
}

// A frame after the view moved: every object is projected and classified again.
void BM_Draw_frame(benchmark::State& state) {
  Scene();
  long before = allocations;
  for (auto _ : state) {
    View.changed = true;
    Draw_frame();
  }
  Count_allocations(state, before);
}
BENCHMARK(BM_Draw_frame);

void BM_Project(benchmark::State& state) {
  Scene();
  long before = allocations;
  for (auto _ : state) {
    View.changed = true;
    Project_all();
  }
  Count_allocations(state, before);
}
BENCHMARK(BM_Project);

void BM_Clear_page(benchmark::State& state) {
  Scene();
  long before = allocations;
  for (auto _ : state) Clear_page();
  Count_allocations(state, before);
}
BENCHMARK(BM_Clear_page);

void BM_Classify(benchmark::State& state) {
  Scene();
  View.changed = true;
  Project_all();
  long before = allocations;
  for (auto _ : state) {
    View.changed = true;
    Classify_faces();
  }
  Count_allocations(state, before);
  View.changed = false;
}
BENCHMARK(BM_Classify);

// The sort of a list that the last frame left in order.
void BM_Sort_sorted(benchmark::State& state) {
  Scene();
  long before = allocations;
  for (auto _ : state) Sort_faces();
  Count_allocations(state, before);
}
BENCHMARK(BM_Sort_sorted);

void BM_Fill_faces(benchmark::State& state) {
  Scene();
  long before = allocations;
  for (auto _ : state) Fill_drawn();
  Count_allocations(state, before);
}
BENCHMARK(BM_Fill_faces);

void BM_Scan_out(benchmark::State& state) {
  Scene();
  static std::vector<uint32_t> picture(320 * 240);
  long before = allocations;
  for (auto _ : state) {
    Scan_out_rgb(picture.data());
    benchmark::DoNotOptimize(picture.data());
  }
  Count_allocations(state, before);
}
BENCHMARK(BM_Scan_out);

// The benchmarks that turn the tori come last, so that every step above measures the picture
// that BM_Draw_frame draws.

// The torus program's loop step: the three turns, then the frame.
void BM_Torus_step(benchmark::State& state) {
  Torus_scene& scene = Scene();
  long before = allocations;
  for (auto _ : state) {
    Turn_tori(scene.tori);
    Draw_frame();
  }
  Count_allocations(state, before);
}
BENCHMARK(BM_Torus_step);

// The sort of a list that a turn of the tori has stirred.
void BM_Sort_after_turn(benchmark::State& state) {
  Torus_scene& scene = Scene();
  long before = allocations;
  for (auto _ : state) {
    state.PauseTiming();
    Turn_tori(scene.tori);
    Project_all();
    Classify_faces();
    state.ResumeTiming();
    Sort_faces();
  }
  Count_allocations(state, before);
}
BENCHMARK(BM_Sort_after_turn);

}  // namespace

BENCHMARK_MAIN();
