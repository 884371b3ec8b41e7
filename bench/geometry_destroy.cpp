// Destroy of a picture that has stood in a world for a while, so that the renderer has put its
// faces in their depth order among all the others: what a model pays when it disposes of an
// entity's picture, in worlds of several sizes. Each step destroys one such picture and copies
// a new one from the template, so the world keeps its size.
#include <benchmark/benchmark.h>

#include <vector>

#include "geometry/box3d.h"
#include "geometry/draw_list.h"
#include "geometry/object3d.h"

namespace {

// The draw list in its present order, as the renderer's reordering leaves it.
void Place_faces() {
  std::vector<Face*> faces;
  for (Face* face = Face_draw_list; face != nullptr; face = face->next_drawn) faces.push_back(face);
  Reorder_draw_list(faces);
}

void BM_Destroy_placed_picture(benchmark::State& state) {
  Clear_draw_list();
  World_list = nullptr;
  box3d shape;
  shape.Init_box(1);
  auto* picture_template = new object3d;
  picture_template->Copy(&shape);
  std::vector<object3d*> world(static_cast<size_t>(state.range(0)));
  for (object3d*& picture : world) {
    picture = new object3d;
    picture->Copy(picture_template);
  }
  size_t next = world.size();
  for (auto _ : state) {
    if (next == world.size()) {
      // Every picture copied since is placed too, the oldest first to go.
      state.PauseTiming();
      Place_faces();
      next = 0;
      state.ResumeTiming();
    }
    world[next]->Destroy();
    delete world[next];
    world[next] = new object3d;
    world[next]->Copy(picture_template);
    ++next;
  }
  int faces = 0;
  for (const Face* face = Face_draw_list; face != nullptr; face = face->next_drawn) ++faces;
  state.counters["faces"] = faces;
  for (object3d* picture : world) {
    picture->Destroy();
    delete picture;
  }
  picture_template->Destroy();
  delete picture_template;
}
BENCHMARK(BM_Destroy_placed_picture)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
