// The converter under fuzzing: a mangled PLG is converted or stops with its message, and every
// .3d file it writes loads.
#include <filesystem>

#include "geometry/object3d.h"
#include "platform/dos.h"
#include "testing/fuzz.h"
#include "tools/plgconv/plg_convert.h"
#include "tools/tool_test.h"

namespace {

TEST(Plgconv_fuzz, MangledPlgFilesMakeModelsThatLoadOrNone) {
  std::vector<std::string> seeds = {
      tool_test::Fixture("cube.plg"), tool_test::Fixture("cube_commented.plg"),
      "shapes 5 4 # name\n0 0 0\n1.5 0 0\n1 1.25 0\n0 1 -0.5\n0 2 0\n"
      "0x1F80 5 0 1 2 3 4 7\n0x8123 2 3 1\n4232 1 4\n0x0073 3 2 1 0\n"};
  harness::Power_on();
  harness::Catch_halts();
  Assign_output("/dev/null");  // the converter's console lines and the reader's warnings
  fuzz::Run(seeds, [](const std::string& plg) -> std::string {
    // Scales that keep, shrink and blow up the coordinates.
    const Real scales[] = {1, 0.001, 1e300};
    Real scale = scales[plg.size() % 3];
    std::filesystem::remove("out.3d");
    int code = fuzz::Exit_code_of([&] {
      Text_in input = Text_in::From_text(plg, "in.plg");
      Out_file output("out.3d", Out_file::Replace_on_close);
      Convert_plg(input, output, scale);
      output.Close();
    });
    if (code == 1) {
      return std::filesystem::exists("out.3d") ? "a stopped conversion left out.3d" : "";
    }
    if (code != 0) return "halted with exit code " + std::to_string(code);
    object3d model;
    int loaded = fuzz::Exit_code_of([&model] { model.Load("out.3d"); });
    model.Destroy();
    return loaded == 0 ? "" : "the written out.3d does not load (exit code " +
                                  std::to_string(loaded) + "):\n" + Read_file("out.3d");
  });
}

}  // namespace
