// One frame of carline at a busy moment of its run, beside one frame of torus, headless and
// unpaced. Every benchmark counts the heap allocations it makes per iteration.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "apps/carline/carline.h"
#include "apps/torus/tori.h"
#include "bench/run_folder.h"
#include "geometry/object3d.h"
#include "geometry/view.h"
#include "sim/seize.h"
#include "platform/host/harness.h"
#include "testing/allocation_count.h"
#include "viewer/world.h"


namespace {

namespace fs = std::filesystem;

// carline's models and torus's.
std::vector<fs::path> Model_files() {
  fs::path models = fs::path(__FILE__).parent_path() / ".." / "apps" / "models";
  std::vector<fs::path> files;
  for (const char* name : {"car1.3d", "car2.3d", "carbody.3d", "carw1.3d", "carw2.3d",
                           "carwheel.3d", "box.3d", "Hex1.3d", "Arm.3d", "spray.3d", "worker.3d",
                           "torus.3d"})
    files.push_back(models / name);
  return files;
}

enum class Scene { None, Torus, Carline, Crowd };
Scene shown = Scene::None;
int crowd_shown = 0;

void Show(Scene scene, int crowd = 0) {
  static Run_folder folder("bench_carline", Model_files());
  if (shown == scene && crowd_shown == crowd) return;
  harness::Power_on();
  harness::Type(" ");
  if (scene == Scene::Torus) {
    Start_tori_scene();
  } else {
    Start_carline();
    // A busy moment: bodies queue at the booth and the gate, the arm carries one across, wheel
    // sets wait to be joined and the porter carries a crate away.
    Sim.Run(500);
    // Bodies the closed booth keeps waiting: the line has room for a few, and the rest stand
    // where they came in, at its front, on top of each other.
    if (scene == Scene::Crowd) {
      SeizeBlock* booth = nullptr;
      for (Block_node* node = Sim.waiting; node && !booth; node = node->next) {
        auto* seize = dynamic_cast<SeizeBlock*>(node->block);
        if (seize && seize->resource == Stations.spray_booth) booth = seize;
      }
      for (int i = 0; i < crowd; ++i) {
        auto* body = new Entity(Never, nullptr);
        body->Picture = new object3d;
        body->Picture->Copy(Plant.carbody);
        body->Picture->Move_to(120, 155, 0);
        booth->queue->Enqueue(body);
      }
      Draw_frame();
    }
  }
  shown = scene;
  crowd_shown = crowd;
}

void Count_allocations(benchmark::State& state, long before) {
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(Allocations() - before),
                                                     benchmark::Counter::kAvgIterations);
}

// A frame after the view moved: every object is projected and classified again.
void Frame_after_view_change(benchmark::State& state, Scene scene, int crowd = 0) {
  Show(scene, crowd);
  long before = Allocations();
  for (auto _ : state) {
    View.changed = true;
    Draw_frame();
  }
  Count_allocations(state, before);
  int faces = 0;
  for (const Face* face = Face_draw_list; face != nullptr; face = face->next_drawn) ++faces;
  state.counters["faces"] = faces;
}

void BM_Torus_frame(benchmark::State& state) { Frame_after_view_change(state, Scene::Torus); }
BENCHMARK(BM_Torus_frame);

void BM_Carline_frame(benchmark::State& state) { Frame_after_view_change(state, Scene::Carline); }
BENCHMARK(BM_Carline_frame);

// The program's own step at that moment, the view unchanged: the device poll, the key check and
// a frame in which only what moved is projected (here nothing, as simulated time stands still).
void BM_Carline_step(benchmark::State& state) {
  Show(Scene::Carline);
  long before = Allocations();
  for (auto _ : state) Show_step();
  Count_allocations(state, before);
}
BENCHMARK(BM_Carline_step);

// The program's step with that many bodies waiting at the closed booth, as when the paint tank
// runs dry in manual mode and is never refilled: nothing moves, yet every waiting body's faces
// are sorted and filled in every frame.
void BM_Carline_crowd_step(benchmark::State& state) {
  Show(Scene::Crowd, static_cast<int>(state.range(0)));
  long before = Allocations();
  for (auto _ : state) Show_step();
  Count_allocations(state, before);
}
BENCHMARK(BM_Carline_crowd_step)->Arg(10)->Arg(500);

// A frame after a move of the view with that many waiting: every body is projected and
// classified again too.
void BM_Carline_crowd_frame(benchmark::State& state) {
  Frame_after_view_change(state, Scene::Crowd, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Carline_crowd_frame)->Arg(10)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
