// The .3d reader under fuzzing: a mangled model loads, or stops with the reader's errors.
#include <filesystem>

#include "geometry/shading.h"
#include "geometry/tests/geometry_test.h"
#include "platform/dos.h"
#include "testing/fuzz.h"

namespace {

using Model_reader_fuzz = World_test;

TEST_F(Model_reader_fuzz, MangledModelsLoadOrStopWithTheReadersErrors) {
  std::vector<std::string> seeds;
  for (const char* name : {"cube.3d", "thin_faces.3d", "vertex_four.3d"})
    seeds.push_back(Read_file(std::filesystem::path(GEOMETRY_FIXTURES) / name));
  seeds.push_back(Model_text({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 2.5e4, -1e-3}},
                             {{15, 0.5, {1, 2, 3}}, {2, 1.0, {3, 1}}, {0, 0.0, {4, 3, 2, 1}}}));
  harness::Power_on();
  harness::Catch_halts();
  Assign_output("/dev/null");  // the warnings and the reports
  fuzz::Run(seeds, [](const std::string& model) {
    Write_file("model.3d", model);
    object3d object;
    // A fatal model error (1), a malformed number (106).
    std::string fault = fuzz::Ends_with([&object] { object.Load("model.3d"); }, {0, 1, 106});
    object.Destroy();
    return fault;
  });
}

}  // namespace
