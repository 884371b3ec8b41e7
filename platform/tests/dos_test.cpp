#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/dos.h"
#include "platform/fatal.h"
#include "platform/tests/machine_fixture.h"
#include "platform/text_in.h"
#include "testing/files.h"

namespace {

using Dos = Machine;
using DosDeathTest = Machine;

TEST_F(Dos, NamesAreFoundIgnoringCase) {
  Write_file("box.3d", "");
  Write_file("Torus.3D", "");
  Write_file("torus.3d", "");
  EXPECT_EQ(Dos_name("Box.3d"), "box.3d");
  EXPECT_EQ(Dos_name("BOX.3D"), "box.3d");
  EXPECT_EQ(Dos_name("torus.3d"), "torus.3d");  // an exact match wins
  EXPECT_EQ(Dos_name("missing.3d"), "missing.3d");
}

// Standard output sent to a file: each line is there, CR LF ended, as soon as it is written.
TEST_F(DosDeathTest, RedirectedOutputIsFlushedLineByLine) {
  auto run = [] {
    Assign_output("output.log");
    Writeln("first");
    bool first = Read_file("OUTPUT.LOG").empty() && Read_file("output.log") == "first\r\n";
    Write("sec");
    Writeln("ond");
    bool second = Read_file("output.log") == "first\r\nsecond\r\n";
    Halt(first && second ? 0 : 1);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
              "talon: exit code 0 \\(messages in .*/output.log\\)");
  EXPECT_EQ(Read_file("output.log"), "first\r\nsecond\r\n");
}

TEST_F(DosDeathTest, RunTimeErrorsReportAndExitWithTheirCode) {
  struct Case {
    void (*fault)();
    int code;
    const char* report;
  };
  const Case cases[] = {
      {[] { Text_in::Open("Missing.Dat"); }, 2,
       "Runtime error 2: file not found (Missing.Dat)\r\n"},
      {[] {
         Text_in in = Text_in::From_text(" 12 1x2", "routing.dat");
         in.Read_integer();
         in.Read_integer();
       },
       106, "Runtime error 106: invalid numeric format (routing.dat)\r\n"},
      {[] { Fatal_error("Object file box.3d: bad face"); }, 1, "Object file box.3d: bad face\r\n"},
  };
  for (const Case& c : cases) {
    auto run = [&c] {
      Assign_output("OUTPUT.LOG");
      Writeln("before");
      c.fault();
      Halt(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(c.code), "messages in .*OUTPUT.LOG");
    EXPECT_EQ(Read_file("OUTPUT.LOG"), std::string("before\r\n") + c.report);
  }
}

// A file written to replace another: the old one stands until Close puts the new one in its place
// with the permissions of any new file; a halt before Close leaves the old one and no leftovers.
TEST_F(DosDeathTest, ReplacedFilesAppearWhole) {
  Write_file("model.3d", "old");
  auto halt_half_way = [] {
    Out_file out("Model.3D", Out_file::Replace_on_close);
    out.Writeln("new");
    Halt(1);
  };
  EXPECT_EXIT(halt_half_way(), ::testing::ExitedWithCode(1), "exit code 1");
  EXPECT_EQ(Read_file("model.3d"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);

  mode_t mask = umask(022);
  {
    Out_file out("Model.3D", Out_file::Replace_on_close);
    out.Writeln("new");
    EXPECT_EQ(Read_file("model.3d"), "old");
    out.Close();
  }
  umask(mask);
  EXPECT_EQ(Read_file("model.3d"), "new\r\n");
  struct stat status {};
  ASSERT_EQ(stat("model.3d", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

}  // namespace
