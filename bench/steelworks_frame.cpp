// One frame of the steel works (seventeen pits with their gauges and lids, both cranes, the mill,
// the clock, a full line of wagons waiting at the charging point) beside one frame of the torus
// scene, headless and unpaced, in the same run. Each frame follows a move of the view, so that
// every object is projected and classified again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "apps/steelworks/bay.h"
#include "apps/steelworks/dialogue.h"
#include "apps/steelworks/requests.h"
#include "apps/steelworks/steelworks.h"
#include "apps/torus/tori.h"
#include "bench/run_folder.h"
#include "geometry/object3d.h"
#include "geometry/view.h"
#include "platform/host/harness.h"
#include "platform/x86.h"
#include "sim/sim.h"
#include "viewer/camera.h"
#include "viewer/fill.h"
#include "viewer/pipeline.h"
#include "viewer/world.h"

namespace {

namespace fs = std::filesystem;

enum class Scene { None, Torus, Steelworks };
Scene built = Scene::None;

// The steel works' models and routes, the ingot's box and torus's model.
std::vector<fs::path> Run_files() {
  const fs::path apps = fs::path(__FILE__).parent_path() / ".." / "apps";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(apps / "steelworks" / "models"))
    files.push_back(entry.path());
  for (const char* name : {"box.3d", "torus.3d"}) files.push_back(apps / "models" / name);
  files.push_back(apps / "steelworks" / "routing.dat");
  return files;
}

void Power_on_with_a_key() {
  static Run_folder folder("bench_steelworks", Run_files());
  harness::Power_on();
  harness::Type("k");
}

void Build_torus() {
  if (built == Scene::Torus) return;
  Power_on_with_a_key();
  Start_tori_scene();
  built = Scene::Torus;
}

// The program's start-up, then a hundred wagons in line at the charging point, as after a long
// run; those beyond the line's end stand where they rolled in.
void Build_steelworks() {
  if (built == Scene::Steelworks) return;
  Power_on_with_a_key();
  Start_steelworks();
  Handle_key();
  ChargingRequest* request = nullptr;
  for (Block_node* node = Sim.waiting; node && !request; node = node->next)
    request = dynamic_cast<ChargingRequest*>(node->block);
  for (int i = 0; i < 100; ++i) {
    auto* wagon = new Entity(Never, nullptr);
    wagon->Picture = new object3d;
    wagon->Picture->Copy(i % 2 ? Flattop_template : Panzer_template);
    wagon->Picture->Move_to(250, 35, 0);
    request->queue->Enqueue(wagon);
  }
  Draw_frame();
  built = Scene::Steelworks;
}

void Frames(benchmark::State& state) {
  for (auto _ : state) {
    View.changed = true;
    Draw_frame();
  }
}

void BM_Torus_frame(benchmark::State& state) {
  Build_torus();
  Frames(state);
}
BENCHMARK(BM_Torus_frame);

void BM_Steelworks_frame(benchmark::State& state) {
  Build_steelworks();
  Frames(state);
}
BENCHMARK(BM_Steelworks_frame);

// The classification alone of the steel works' visible faces, as the frame above does it after
// projecting them: the plain path (0) beside the AVX2 one (1), in the same run.
void BM_Steelworks_classify(benchmark::State& state) {
  const bool avx2 = state.range(0) != 0;
  if (avx2 && !Has_avx2) return state.SkipWithError("no AVX2 here");
  Build_steelworks();
  View.changed = true;
  Draw_frame();
  for (auto _ : state) {
    for (object3d* object = World_list; object != nullptr; object = object->next) {
      if (object->visible) Classify_face_list(object->faces, avx2, Fill_uses_boxes());
    }
  }
}
BENCHMARK(BM_Steelworks_classify)->Arg(0)->Arg(1);

// The program's step: the gauges and the glowing ingots brought up to date and a frame, with the
// view standing still as it does between the user's moves.
void BM_Steelworks_step(benchmark::State& state) {
  Build_steelworks();
  for (auto _ : state) Steel_step();
}
BENCHMARK(BM_Steelworks_step);

}  // namespace

BENCHMARK_MAIN();
