// The converter on a generated terrain of triangles: a grid of vertices with four-digit fractions
// and a mixture of surface descriptors, as a modelling program would write it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/text_in.h"
#include "tools/plgconv/plg_convert.h"

namespace {

// A PLG of `faces` triangles over a square grid of cells, two triangles a cell.
std::string Terrain_plg(int faces) {
  int side = 1;
  while (2 * side * side < faces) ++side;
  const int row = side + 1;
  std::string plg = "# generated terrain\nterrain " + std::to_string(row * row) + " " +
                    std::to_string(faces) + "\n";
  char line[128];
  for (int j = 0; j <= side; ++j)
    for (int i = 0; i <= side; ++i) {
      std::snprintf(line, sizeof line, "%.4f %.4f %.4f\n", i * 0.25, ((i * 7 + j * 13) % 40) * 0.0625,
                    j * -0.125);
      plg += line;
    }
  static const char* const surfaces[] = {"0x1F80", "0x0073", "0x2A10", "4232"};
  for (int f = 0; f < faces; ++f) {
    int cell = f / 2, i = cell % side, j = cell / side;
    int a = j * row + i, b = a + 1, c = a + row, d = c + 1;
    if (f % 2 == 0)
      std::snprintf(line, sizeof line, "%s 3 %d %d %d\n", surfaces[f % 4], a, b, d);
    else
      std::snprintf(line, sizeof line, "%s 3 %d %d %d   # upper\n", surfaces[f % 4], a, d, c);
    plg += line;
  }
  return plg;
}

void BM_convert_plg(benchmark::State& state) {
  const int faces = static_cast<int>(state.range(0));
  const std::string plg = Terrain_plg(faces);
  const std::string output =
      (std::filesystem::temp_directory_path() / "bench_plgconv_terrain.3d").string();
  Assign_output("/dev/null");  // the converter's console line, once per pass
  for (auto _ : state) {
    Text_in input = Text_in::From_text(plg, "terrain.plg");
    Out_file file(output);
    benchmark::DoNotOptimize(Convert_plg(input, file, 2.0));
    file.Close();
  }
  std::filesystem::remove(output);
  state.SetItemsProcessed(state.iterations() * faces);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plg.size()));
}

// 32767 faces is the largest object a 16-bit face count can hold.
BENCHMARK(BM_convert_plg)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
