// Load of a generated .3d terrain: a grid of vertices with a rolling height and triangles over
// its cells, written in the canonical layout. 32767 faces is the most a 16-bit face count holds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "geometry/model_writer.h"
#include "geometry/object3d.h"
#include "platform/dos.h"

namespace {

constexpr int Columns = 130, Rows = 128;  // 16640 vertices, 129 x 127 cells

// Writes the sections in the order vertices, an empty count, faces, an empty count. Each face
// takes its own line, the count 3, three vertex numbers and another zero count.
void Write_terrain(const std::string& name, int faces) {
  Out_file file(name);
  Write_count_line(file, Columns * Rows);
  for (int j = 0; j < Rows; ++j)
    for (int i = 0; i < Columns; ++i)
      Write_vertex_line(file, i * 0.5, j * 0.5, std::sin(i * 0.3) * std::cos(j * 0.2) * 3);
  Write_count_line(file, 0);
  Write_count_line(file, faces);
  const int cells = (Columns - 1) * (Rows - 1);
  for (int f = 0; f < faces; ++f) {
    // Two successive faces share a cell. There are 16383 cells, so face 32766, the last of 32767,
    // wraps to cell 0 and repeats the first triangle.
    int cell = (f / 2) % cells, i = cell % (Columns - 1), j = cell / (Columns - 1);
    // Vertex numbers start at 1. Face 259 is in cell 129, so i = 0, j = 1 and its corners are 131,
    // 132, 261 and 262.
    int a = j * Columns + i + 1, b = a + 1, c = a + Columns, d = c + 1;
    Write_face_line(file, f % 16, 0.5 + (f % 5) * 0.1);
    Write_count_line(file, 3);
    // Both triangles contain the diagonal a-d and run the same way round.
    const int upper[] = {a, d, c}, lower[] = {a, b, d};
    Write_vertex_numbers(file, f % 2 ? upper : lower);
    Write_count_line(file, 0);
  }
  Write_count_line(file, 0);
  file.Close();
}

void BM_Load(benchmark::State& state) {
  const int faces = static_cast<int>(state.range(0));
  const std::filesystem::path before = std::filesystem::current_path();
  std::string folder = (std::filesystem::temp_directory_path() / "geometry_load.XXXXXX").string();
  // mkdtemp replaces the X's in place, so `folder` then names the new folder.
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::filesystem::current_path(folder);
  Write_terrain("terrain.3d", faces);
  for (auto _ : state) {
    auto* object = new object3d;
    object->Load("terrain.3d");
    // Only the load is timed, not the release of the object.
    state.PauseTiming();
    object->Destroy();
    delete object;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * faces);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size("terrain.3d")));
  // The relative file name above needs the temporary folder as the current one, so the process
  // leaves it only here, before the removal.
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Load)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
