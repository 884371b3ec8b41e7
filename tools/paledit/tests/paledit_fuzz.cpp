// The palette file's reader under fuzzing: a mangled pal_set.col loads, or stops with a run-time
// error, and leaves every colour-table entry a 6-bit value.
#include <algorithm>

#include "platform/dos.h"
#include "platform/vga.h"
#include "testing/fuzz.h"
#include "tools/paledit/palette_editor.h"
#include "tools/tool_test.h"

namespace {

TEST(Paledit_fuzz, MangledPaletteFilesLoadOrStopWithARunTimeError) {
  std::string saved = tool_test::Fixture("default_pal_set.col");
  std::string typed = "0 0 1\n.5 1 0 # green\n1E0 0.25e+0 0\n";
  for (int line = 3; line < 16; ++line) typed += "0.5 0.5 0.5 and the rest\n";
  harness::Power_on();
  harness::Catch_halts();
  Assign_output("/dev/null");  // the reports
  fuzz::Run({saved, typed}, [](const std::string& file) {
    Write_file("pal_set.col", file);
    // A file too short (100), a malformed number (106).
    std::string fault = fuzz::Ends_with([] { Load_palette(Palette_file_name); }, {0, 100, 106});
    bool six_bits = std::all_of(Vga.dac.begin(), Vga.dac.end(), [](const auto& entry) {
      return std::all_of(entry.begin(), entry.end(), [](uint8_t v) { return v <= 63; });
    });
    return six_bits ? fault : "a colour-table entry beyond 63";
  });
}

}  // namespace
