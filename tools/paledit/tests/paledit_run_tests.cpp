// The palette editor program run headless from an input script, as the host plays it.
#include <string>

#include "tools/tool_test.h"

namespace {

using namespace tool_test;

class Paledit_program : public testing::Test {
 protected:
  Run_result Play(const std::string& script) {
    Write_file("script.txt", script);
    return Run_program(PALEDIT_PROGRAM, "", "TALON_HOST=headless TALON_SCRIPT=script.txt");
  }
  std::string Saved() { return Read_file("pal_set.col"); }
  std::string Default_file() { return Fixture("default_pal_set.col"); }
};

TEST_F(Paledit_program, SavesWhatTheKeysMadeAndQuits) {
  Run_result run = Play("0 keys RRRsq\n");
  EXPECT_EQ(run.exit_code, 0);
  std::string expected = Default_file();
  expected.replace(0, expected.find('\r'), " 4.7619047619E-02  0.0000000000E+00  0.0000000000E+00");
  EXPECT_EQ(Saved(), expected);
}

// Extended keys arrive as 0 and a scan code; Insert's code is "R" and Page Down's "Q".
TEST_F(Paledit_program, ExtendedKeysAreNoEditorKeys) {
  Run_result run = Play("0 ext 82\n1 ext 81\n2 keys s\n3 keys Q\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Saved(), Default_file());
}

TEST_F(Paledit_program, LoadingAMissingFileIsARunTimeError) {
  Run_result run = Play("0 keys l\n1 keys q\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.console.find("pal_set.col"), std::string::npos) << run.console;
}

}  // namespace
