#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

// The report goes to the log, and the halt line repeats it for the person at the terminal.
TEST_F(DosDeathTest, RunTimeErrorsReportAndExitWithTheirCode) {
  struct Case {
    void (*fault)();
    int code;
    const char* report;
    const char* halt_line;  // a regular expression
  };
  const Case cases[] = {
      {[] { Text_in::Open("Missing.Dat"); }, 2, "Runtime error 2: file not found (Missing.Dat)\r\n",
       "OUTPUT.LOG\\): Runtime error 2: file not found \\(Missing.Dat\\)\n"},
      {[] {
         Text_in in = Text_in::From_text(" 12 1x2", "routing.dat");
         in.Read_integer();
         in.Read_integer();
       },
       106, "Runtime error 106: invalid numeric format (routing.dat)\r\n",
       "OUTPUT.LOG\\): Runtime error 106: invalid numeric format \\(routing.dat\\)\n"},
      {[] { Fatal_error("Object file box.3d: bad face"); }, 1, "Object file box.3d: bad face\r\n",
       "OUTPUT.LOG\\): Object file box.3d: bad face\n"},
  };
  for (const Case& c : cases) {
    auto run = [&c] {
      Assign_output("OUTPUT.LOG");
      Writeln("before");
      c.fault();
      Halt(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(c.code),
                std::string("talon: exit code ") + std::to_string(c.code) + " \\(messages in .*" +
                    c.halt_line);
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

// A replacement takes the old file's mode, and replaces the file a symbolic link names (one that
// does not exist yet too) while the link stays a link.
TEST_F(Dos, ReplacementsKeepTheModeAndFollowLinks) {
  Write_file("model.3d", "old");
  chmod("model.3d", 0640);
  std::filesystem::create_symlink("model.3d", "link.3d");
  std::filesystem::create_symlink("fresh.3d", "dangling.3d");
  for (const char* name : {"link.3d", "dangling.3d"}) {
    Out_file out(name, Out_file::Replace_on_close);
    out.Writeln("new");
    out.Close();
    EXPECT_TRUE(std::filesystem::is_symlink(name)) << name;
  }
  EXPECT_EQ(Read_file("model.3d"), "new\r\n");
  EXPECT_EQ(Read_file("fresh.3d"), "new\r\n");
  struct stat status {};
  ASSERT_EQ(stat("model.3d", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// A file the program may not write, or read, or a folder where a file should be, is run-time
// error 5, and the file stays as it was.
TEST_F(DosDeathTest, FilesThatMayNotBeUsedAreAccessDenied) {
  struct Case {
    void (*use)();
    const char* report;
  };
  const Case cases[] = {
      {[] { Out_file("Locked.3d", Out_file::Replace_on_close); },
       "Runtime error 5: file access denied (locked.3d)\r\n"},
      {[] { Out_file("locked.3d"); }, "Runtime error 5: file access denied (locked.3d)\r\n"},
      {[] { Text_in::Open("unreadable.3d"); },
       "Runtime error 5: file access denied (unreadable.3d)\r\n"},
      {[] { Text_in::Open("folder.3d"); }, "Runtime error 5: file access denied (folder.3d)\r\n"},
      {[] { Out_file("folder.3d", Out_file::Replace_on_close); },
       "Runtime error 5: file access denied (folder.3d)\r\n"},
  };
  Write_file("locked.3d", "old");
  chmod("locked.3d", 0444);
  Write_file("unreadable.3d", "old");
  chmod("unreadable.3d", 0);
  std::filesystem::create_directory("folder.3d");
  for (const Case& c : cases) {
    auto run = [&c] {
      Give_up_root();
      Assign_output("OUTPUT.LOG");
      c.use();
      Halt(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(5), "exit code 5");
    EXPECT_EQ(Read_file("OUTPUT.LOG"), c.report);
    EXPECT_EQ(Read_file("locked.3d"), "old");
    std::filesystem::remove("OUTPUT.LOG");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            3);
}

// A reader of outside files reads regular files only: a pipe (whose open would wait for a
// writer), a device (/dev/zero never ends) or a link to one is refused without a read, with
// run-time error 5 naming the file on the log's line and the halt line.
TEST_F(DosDeathTest, FilesThatAreNoRegularFilesAreRefusedUnread) {
  ASSERT_EQ(mkfifo("pipe.dat", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "zero.3d");
  std::filesystem::create_symlink("/dev/null", "PAL_SET.COL");
  for (const char* name : {"pipe.dat", "zero.3d", "pal_set.col", "/dev/zero"}) {
    const std::string as_named = name == std::string("pal_set.col") ? "PAL_SET.COL" : name;
    auto run = [name] {
      Assign_output("OUTPUT.LOG");
      Text_in::Open(name);
      Halt(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(5),
                "talon: exit code 5 \\(messages in .*OUTPUT.LOG\\): Runtime error 5: file access "
                "denied \\(" + as_named + "\\)\n");
    EXPECT_EQ(Read_file("OUTPUT.LOG"),
              "Runtime error 5: file access denied (" + as_named + ")\r\n");
  }
}

// Output lost on the process's own standard output (a full disk behind a redirection) is
// run-time error 101, reported on standard error, whether a line or the end of the run finds it.
TEST_F(DosDeathTest, StandardOutputWriteErrorsAreError101) {
  for (bool whole_line : {true, false}) {
    auto run = [whole_line] {
      if (std::freopen("/dev/full", "w", stdout) == nullptr) std::abort();
      if (whole_line) Writeln("a line");
      Write("part of a line");
      Halt(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(101),
                "Runtime error 101: disk write error \\(standard output\\)");
  }
}

// What a child writes on standard output as a PC program's line, in the locale `locale`, read
// through a terminal (a pseudo-terminal) or a pipe.
std::string Output_of_a_line(const char* locale, bool terminal) {
  int reader = -1, pipe_ends[2];
  pid_t child;
  if (terminal) {
    child = forkpty(&reader, nullptr, nullptr, nullptr);
  } else {
    if (pipe(pipe_ends) != 0) return "no pipe";
    child = fork();
    if (child == 0) dup2(pipe_ends[1], STDOUT_FILENO);
    reader = pipe_ends[0];
    if (child != 0) close(pipe_ends[1]);
  }
  if (child == 0) {
    setenv("LC_ALL", locale, 1);
    Writeln("\xC9\xCD\xBB TALON");
    _exit(0);
  }
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(reader, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(reader);
  waitpid(child, nullptr, 0);
  return text;
}

// The banner's box lines are code-page-437 bytes: a terminal shows them in its own character set,
// a pipe or a file gets the PC's bytes as they are.
TEST(Terminal, ShowsThePcCharactersInItsCharacterSet) {
  EXPECT_EQ(Output_of_a_line("C.UTF-8", true), "\u2554\u2550\u2557 TALON\r\n");
  EXPECT_EQ(Output_of_a_line("C.UTF-8", false), "\xC9\xCD\xBB TALON\n");
  std::string ascii = Output_of_a_line("C", true);
  EXPECT_EQ(ascii.size(), 11u) << ascii;
  EXPECT_TRUE(std::all_of(ascii.begin(), ascii.end(), [](char c) { return c > 0; })) << ascii;
}

}  // namespace
