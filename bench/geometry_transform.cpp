// Apply_matrix of an object of 1,000 vertices and 1,000 faces under the light of the programs:
// every vertex and normal transformed, every face reshaded, the bounding box rebuilt.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/object3d.h"
#include "geometry/shading.h"

namespace {

constexpr int Count = 1000;

void BM_Apply_matrix(benchmark::State& state) {
  Set_ambient(0.5);
  Set_light(0.75, 0, -1, -0.75);
  object3d object;
  object.Init();
  // Points on a helix; each face joins three neighbours, so none is degenerate.
  std::vector<Vertex> vertices(Count);
  for (int i = 0; i < Count; ++i) {
    Set_vertex(10 * std::cos(i * 0.1), 10 * std::sin(i * 0.1), i * 0.01, &vertices[i]);
    vertices[i].next = object.vertices;
    object.vertices = &vertices[i];
  }
  std::vector<Face> faces(Count);
  for (int i = 0; i < Count; ++i) {
    Add_face(&object, i % 16, 0.5 + (i % 5) * 0.1, &faces[i]);
    for (int k = 0; k < 3; ++k) Add_face_vertex(&vertices[(i + k) % Count], &faces[i]);
  }
  object.Calculate_normals();

  Matrix4 turn;
  Fixed c, s;
  Sin_cos(15, c, s);  // 1.5 degrees about the z axis
  Set_matrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, Fixed_one, 0, 0, 0, 0, 0, turn);
  for (auto _ : state) object.Apply_matrix(turn);
  state.SetItemsProcessed(state.iterations() * Count);
  for (Face& face : faces) Release_face(&face);
  object.Done();
}
BENCHMARK(BM_Apply_matrix);

}  // namespace

BENCHMARK_MAIN();
