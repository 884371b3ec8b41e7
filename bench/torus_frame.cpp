// One frame of the torus scene, headless and unpaced, and the steps it is made of: projection,
// clear, classification, sort, fills, and the scan-out of the shown page; and the torus
// program's loop step, which turns the tori and so draws another picture each time. Every
// benchmark also counts the heap allocations it makes per iteration. bench/torus_vs_mesa.sh sets
// the two figures that users feel beside a software GL rasteriser drawing the same tori.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "apps/torus/tori.h"
#include "bench/run_folder.h"
#include "geometry/object3d.h"
#include "geometry/view.h"
#include "platform/host/harness.h"
#include "platform/scan_out.h"
#include "testing/allocation_count.h"
#include "viewer/display.h"
#include "viewer/fill.h"
#include "viewer/pipeline.h"
#include "viewer/world.h"

namespace {

std::filesystem::path Torus_model() {
  return std::filesystem::path(__FILE__).parent_path() / ".." / "apps" / "models" / "torus.3d";
}

struct Torus_scene {
  Run_folder folder{"bench_viewer", {Torus_model()}};  // with OUTPUT.LOG
  Tori tori;

  // The torus program's start-up, in a folder of its own.
  Torus_scene() {
    harness::Power_on();
    harness::Type("k");
    tori = Start_tori_scene();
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

// Allocations per iteration of the timed loop.
void Count_allocations(benchmark::State& state, long before) {
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(Allocations() - before),
                                                     benchmark::Counter::kAvgIterations);
}

// The geometry of every object as it stands: a turn changes coordinates, normals and colours in
// place, and the rounding of each turn slowly shrinks the tori, so the turning benchmarks go back
// to the starting scene every so often to draw the same pictures however long they run.
class Scene_state {
 public:
  Scene_state() {
    for (object3d* object = World_list; object != nullptr; object = object->next) {
      objects_.push_back({object->reference, object->box_min, object->box_max});
      for (Vertex* v = object->vertices; v != nullptr; v = v->next) {
        points_.push_back({v->x, v->y, v->z});
      }
      for (Face* f = object->faces; f != nullptr; f = f->next_in_object) {
        faces_.push_back({f->normal, f->palette_index});
      }
    }
  }

  // Puts the scene back, and marks every object changed.
  void Restore() const {
    size_t o = 0, p = 0, f = 0;
    for (object3d* object = World_list; object != nullptr; object = object->next, ++o) {
      object->reference = objects_[o].reference;
      object->box_min = objects_[o].box_min;
      object->box_max = objects_[o].box_max;
      object->changed = true;
      for (Vertex* v = object->vertices; v != nullptr; v = v->next, ++p) {
        v->x = points_[p].x;
        v->y = points_[p].y;
        v->z = points_[p].z;
      }
      for (Face* face = object->faces; face != nullptr; face = face->next_in_object, ++f) {
        face->normal = faces_[f].normal;
        face->palette_index = faces_[f].palette_index;
      }
    }
  }

 private:
  struct Object_state {
    Point3 reference, box_min, box_max;
  };
  struct Face_state {
    Point3 normal;
    uint8_t palette_index;
  };
  std::vector<Object_state> objects_;
  std::vector<Point3> points_;
  std::vector<Face_state> faces_;
};

// The pictures of the program's first six seconds at 60 frames a second.
constexpr int Steps_per_cycle = 360;

// Runs `step` once per iteration, going back to the starting scene (untimed) after every
// Steps_per_cycle of them.
template <typename Step>
void Run_turning(benchmark::State& state, Step step) {
  static const Scene_state start;
  start.Restore();
  int steps = 0;
  long before = Allocations();
  for (auto _ : state) {
    if (steps++ == Steps_per_cycle) {
      state.PauseTiming();
      start.Restore();
      steps = 1;
      state.ResumeTiming();
    }
    step();
  }
  Count_allocations(state, before);
  start.Restore();
}

// A frame after the view moved: every object is projected and classified again.
void BM_Draw_frame(benchmark::State& state) {
  Scene();
  long before = Allocations();
  for (auto _ : state) {
    View.changed = true;
    Draw_frame();
  }
  Count_allocations(state, before);
}
BENCHMARK(BM_Draw_frame);

void BM_Project(benchmark::State& state) {
  Scene();
  long before = Allocations();
  for (auto _ : state) {
    View.changed = true;
    Project_all();
  }
  Count_allocations(state, before);
}
BENCHMARK(BM_Project);

void BM_Clear_page(benchmark::State& state) {
  Scene();
  long before = Allocations();
  for (auto _ : state) Clear_page();
  Count_allocations(state, before);
}
BENCHMARK(BM_Clear_page);

void BM_Classify(benchmark::State& state) {
  Scene();
  View.changed = true;
  Project_all();
  long before = Allocations();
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
  long before = Allocations();
  for (auto _ : state) Sort_faces();
  Count_allocations(state, before);
}
BENCHMARK(BM_Sort_sorted);

void BM_Fill_faces(benchmark::State& state) {
  Scene();
  long before = Allocations();
  for (auto _ : state) Fill_listed_faces(Listed_faces(), &Listed_runs());
  Count_allocations(state, before);
}
BENCHMARK(BM_Fill_faces);

// The scan-out as the window host makes it, into a picture that holds the last one: here the
// same picture again.
void BM_Scan_out(benchmark::State& state) {
  Scene();
  static Rgb_picture picture;
  long before = Allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(picture.Update());
  }
  Count_allocations(state, before);
}
BENCHMARK(BM_Scan_out);

// The benchmarks that turn the tori come last, so that every step above measures the picture
// that BM_Draw_frame draws.

// A frame after the view moved, and the scan-out of the page it shows: what a static scene
// costs a frame in a window.
void BM_Frame_and_scan_out(benchmark::State& state) {
  Scene();
  static Rgb_picture picture;
  long before = Allocations();
  for (auto _ : state) {
    View.changed = true;
    Draw_frame();
    benchmark::DoNotOptimize(picture.Update());
  }
  Count_allocations(state, before);
}
BENCHMARK(BM_Frame_and_scan_out);

// The torus program's loop step in a window: the three turns, the frame and the scan-out of the
// page it shows. Each step draws another picture.
void BM_Torus_step(benchmark::State& state) {
  Torus_scene& scene = Scene();
  static Rgb_picture picture;
  Run_turning(state, [&] {
    Turn_tori(scene.tori);
    Draw_frame();
    benchmark::DoNotOptimize(picture.Update());
  });
}
BENCHMARK(BM_Torus_step);

// The three turns alone: the transforms of every object and its children, and the shading.
void BM_Turn_tori(benchmark::State& state) {
  Torus_scene& scene = Scene();
  Run_turning(state, [&] { Turn_tori(scene.tori); });
}
BENCHMARK(BM_Turn_tori);

// The classification of faces that a turn of the tori has moved: which of them face the eye
// changes from step to step, unlike in BM_Classify.
void BM_Classify_after_turn(benchmark::State& state) {
  Torus_scene& scene = Scene();
  Run_turning(state, [&] {
    state.PauseTiming();
    Turn_tori(scene.tori);
    Project_all();
    state.ResumeTiming();
    Classify_faces();
    state.PauseTiming();
    Sort_faces();
    state.ResumeTiming();
  });
}
BENCHMARK(BM_Classify_after_turn);

// The sort of a list that a turn of the tori has stirred.
void BM_Sort_after_turn(benchmark::State& state) {
  Torus_scene& scene = Scene();
  Run_turning(state, [&] {
    state.PauseTiming();
    Turn_tori(scene.tori);
    Project_all();
    Classify_faces();
    state.ResumeTiming();
    Sort_faces();
  });
}
BENCHMARK(BM_Sort_after_turn);

// The window host's scan-out of the page that a turn of the tori has changed.
void BM_Scan_out_after_turn(benchmark::State& state) {
  Torus_scene& scene = Scene();
  static Rgb_picture picture;
  Run_turning(state, [&] {
    state.PauseTiming();
    Turn_tori(scene.tori);
    Draw_frame();
    state.ResumeTiming();
    benchmark::DoNotOptimize(picture.Update());
  });
}
BENCHMARK(BM_Scan_out_after_turn);

}  // namespace

BENCHMARK_MAIN();
