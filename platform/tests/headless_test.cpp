// Headless runs of the probe program, driven by scripts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "platform/host/script.h"
#include "platform/scan_out.h"
#include "platform/tests/png_read.h"
#include "platform/tests/probe_picture.h"
#include "testing/files.h"

namespace {

struct Probe_run {
  int exit_code = -1;
  std::string errors;  // standard error
  std::string log;     // probe.log
};

// The probe in the scratch folder with `script` as its input script, after the shell commands
// `before`; a run is cut off after a minute, so a run that would hang fails.
Probe_run Probe(const std::string& script, const std::string& before = "") {
  Write_file("script.txt", script);
  std::string command = before + " env TALON_HOST=headless TALON_SCRIPT=script.txt timeout 60 " +
                        TALON_PROBE + " </dev/null >stdout.txt 2>stderr.txt";
  int status = std::system(command.c_str());
  Probe_run run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = Read_file("stderr.txt");
  run.log = Read_file("probe.log");
  return run;
}

TEST(Headless, ScriptPlaysEveryVerbInFrameOrder) {
  Probe_run run = Probe(
      "devices cyberman\n"
      "4 keys ab\n"
      "2 move 10 -4\n"
      "2 ext 0x48\n"
      "6 buttons 1   # left down\n"
      "8 pad 1 2 3 4 5 -6\n"
      "10 keys s\n"
      "12 shot view.png\n"
      "12 keys l\n"
      "16 keys typed line\\n\n"
      "20 end\n");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.log,
            "frame 2 key 0\r\n"
            "frame 2 key 72\r\n"
            "frame 2 motion 10 -4\r\n"
            "frame 4 key 97\r\n"
            "frame 4 key 98\r\n"
            "frame 6 buttons 1\r\n"
            "frame 8 pad 1 2 3 4 5 -6\r\n"
            "frame 10 key 115\r\n"
            "frame 10 saved\r\n"
            "frame 12 key 108\r\n"
            "frame 16 line typed line\r\n");
  EXPECT_NE(run.errors.find("talon: the script ends the run (line 11, frame 20)\n"
                            "talon: exit code 0 (messages in "),
            std::string::npos)
      << run.errors;
}

TEST(Headless, ShotHoldsTheColoursOfTheShownPage) {
  Probe_run run = Probe("3 shot Picture.png\n4 end\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  Png_picture shot;
  ASSERT_TRUE(Read_png("Picture.png", shot));
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 240);
  int wrong = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      uint8_t rgb[3];
      Probe_colour(Probe_pixel(x, y), rgb);
      uint32_t expected = uint32_t{Dac_to_8_bits(rgb[0])} << 16 |
                          uint32_t{Dac_to_8_bits(rgb[1])} << 8 | Dac_to_8_bits(rgb[2]);
      if ((shot.pixels[y * 320 + x] & 0xFFFFFF) != expected && wrong++ < 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Dac_to_8_bits(63), 255);
  EXPECT_EQ(Dac_to_8_bits(0), 0);
  EXPECT_EQ(Dac_to_8_bits(31), 125);
}

// A shot that cannot be written whole (here a file size limit stands for a full disk) ends the run
// with code 4 and leaves the older picture of that name as it was.
TEST(Headless, FailedShotKeepsTheOlderPicture) {
  Write_file("view.png", "an older picture");
  Probe_run run = Probe("3 shot view.png\n4 end\n", "ulimit -f 1; trap '' XFSZ;");
  EXPECT_EQ(run.exit_code, 4) << run.errors;
  EXPECT_NE(run.errors.find("talon: the shot view.png of script line 1 could not be written"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(Read_file("view.png"), "an older picture");
}

// Ctrl-C or TERM while a file is being replaced: one line, the shell's code for the signal, the
// old file as it was and no temporary file left. The beam is paced at one retrace a second, and
// the signal is acted on all the same within a fifth of a second: timed to the line that says
// the run has stopped, as what the process does after it (the sanitizers' checks at its exit, on
// a busy machine) is no part of how soon the signal is acted on.
TEST(Headless, InterruptEndsTheRunAndKeepsFilesBeingReplaced) {
  for (int signal_number : {SIGINT, SIGTERM}) {
    Write_file("replaced.txt", "old");
    Write_file("script.txt", "1 keys r\n100000 end\n");  // paced: the end is a day away
    pid_t probe = fork();
    ASSERT_GE(probe, 0);
    if (probe == 0) {
      if (!std::freopen("stdout.txt", "w", stdout) || !std::freopen("stderr.txt", "w", stderr))
        _exit(99);
      char* environment[] = {const_cast<char*>("TALON_HOST=headless"),
                             const_cast<char*>("TALON_SCRIPT=script.txt"),
                             const_cast<char*>("TALON_RATE=1"), nullptr};
      execle(TALON_PROBE, TALON_PROBE, nullptr, environment);
      _exit(98);
    }
    for (int tenth = 0; tenth < 100 && Read_file("probe.log").find("replacing") == std::string::npos;
         ++tenth)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto signalled = std::chrono::steady_clock::now();
    kill(probe, signal_number);
    while (Read_file("stderr.txt").find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() - signalled < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LE(std::chrono::steady_clock::now() - signalled, std::chrono::milliseconds(200));
    int status = 0;
    waitpid(probe, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal_number;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    EXPECT_EQ(Read_file("stderr.txt"), "talon: interrupted\n");
    EXPECT_EQ(Read_file("replaced.txt"), "old");
    std::filesystem::remove("probe.log");
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    ++files;
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
  EXPECT_EQ(files, 5);  // replaced.txt, script.txt, stdout.txt, stderr.txt, probe.started
}

// Without a display that answers, a window is no window: without TALON_HOST the run goes on
// headless with a note, with TALON_HOST=window it stops.
TEST(Headless, NoDisplayMeansNoWindow) {
  int unused = 200;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
  const std::string nowhere = "DISPLAY=:" + std::to_string(unused);
  struct Case {
    std::string environment;
    int exit_code;
    std::string errors;
  };
  const Case cases[] = {
      {nowhere, 0,
       "talon: no window can be opened (there is no display at " + nowhere + "); running headless"},
      {"TALON_HOST=window " + nowhere, 2,
       "talon: no window can be opened: there is no display at " + nowhere + "\n"},
      {"TALON_HOST=window DISPLAY=", 2,
       "talon: no window can be opened: there is no display (neither DISPLAY nor WAYLAND_DISPLAY "
       "is set)\n"},
  };
  Write_file("script.txt", "2 end\n");
  for (const Case& c : cases) {
    // The display libraries keep a few allocations to the end, as in the window tests.
    std::string command = "env -u TALON_HOST -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 " +
                          c.environment +
                          " TALON_SCRIPT=script.txt timeout 60 " + TALON_PROBE +
                          " </dev/null >stdout.txt 2>stderr.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.environment;
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << c.environment;
    EXPECT_EQ(Read_file("stderr.txt").substr(0, c.errors.size()), c.errors) << c.environment;
  }
}

// The libraries of the window and of the recorder are opened only by a run that needs them: a
// headless run that does not record maps neither SDL2 nor FFmpeg, nor the encoder's library.
TEST(Headless, OnlyARecordingMapsTheEncoder) {
  const char* encoder_libraries[] = {"/talon_video.so", "/libavcodec.so", "/libavformat.so",
                                     "/libavutil.so", "/libswscale.so", "/libx264.so"};
  Probe_run plain = Probe("1 keys m\n2 end\n");
  ASSERT_EQ(plain.exit_code, 0) << plain.errors;
  std::string maps = Read_file("probe.maps");
  ASSERT_NE(maps.find("/libc.so"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("/libSDL2"), std::string::npos);
  for (const char* library : encoder_libraries)
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped";

  Probe_run recorded = Probe("1 keys m\n2 end\n", "TALON_RECORD=run.mkv");
  ASSERT_EQ(recorded.exit_code, 0) << recorded.errors;
  maps = Read_file("probe.maps");
  EXPECT_NE(maps.find("/talon_video.so"), std::string::npos) << maps;
  EXPECT_NE(maps.find("/libavcodec.so"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("/libSDL2"), std::string::npos);
}

// A program without the encoder's library beside it (here a copy of the probe) refuses a
// recording as it refuses any other setting it cannot follow.
TEST(Headless, MissingEncoderRefusesTheRecording) {
  std::filesystem::copy_file(TALON_PROBE, "probe");
  Write_file("script.txt", "1 end\n");
  std::string command = "env TALON_HOST=headless TALON_SCRIPT=script.txt TALON_RECORD=run.mkv "
                        "timeout 60 ./probe </dev/null >stdout.txt 2>stderr.txt";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::string folder = std::filesystem::current_path().string();
  EXPECT_EQ(Read_file("stderr.txt"),
            "talon: TALON_RECORD=run.mkv cannot be written: the encoder cannot be loaded: " +
                folder + "/talon_video.so: cannot open shared object file: No such file or "
                         "directory\n");
  EXPECT_FALSE(std::filesystem::exists("probe.started"));
  EXPECT_FALSE(std::filesystem::exists("run.mkv"));
}

TEST(Headless, FaultyScriptIsRefusedBeforeTheProgramStarts) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"3 jump\n", "talon: script script.txt: line 1: unknown verb \"jump\"\n"},
      {"devices mouse\n2 keys a\nx end\n",
       "talon: script script.txt: line 3: bad number \"x\" (a whole number from 0 to 100000000)\n"},
  };
  for (const Case& c : cases) {
    Probe_run run = Probe(c.script);
    EXPECT_EQ(run.exit_code, 2) << c.script;
    EXPECT_EQ(run.errors, c.message);
    EXPECT_FALSE(std::filesystem::exists("probe.started")) << c.script;
  }
}

// The probe run with `environment` before it and no other setting: its exit code and the first
// line it writes on standard error.
std::pair<int, std::string> Probe_with(const std::string& environment) {
  std::string command = "env -u TALON_SCRIPT -u TALON_RATE -u TALON_SCALE -u TALON_CLOCK "
                        "TALON_HOST=headless " + environment + " timeout 60 " + TALON_PROBE +
                        " </dev/null >stdout.txt 2>stderr.txt";
  int status = std::system(command.c_str());
  std::string errors = Read_file("stderr.txt");
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors.substr(0, errors.find('\n'))};
}

// Every whole-number setting takes one optional sign and digits, nothing around them; a date
// must exist.
TEST(Headless, SettingsAreRefusedByOneRule) {
  struct Case {
    const char* setting;  // as the shell reads it
    const char* refusal;  // empty: accepted
  };
  const Case cases[] = {
      {"TALON_RATE=600", ""},
      {"TALON_RATE=+600", ""},
      {"'TALON_RATE= 600'", "talon: TALON_RATE= 600 is not a whole number from 0 to 1000"},
      {"'TALON_RATE=600 '", "talon: TALON_RATE=600  is not a whole number from 0 to 1000"},
      {"TALON_RATE=--6", "talon: TALON_RATE=--6 is not a whole number from 0 to 1000"},
      {"TALON_RATE=99999999999999999999",
       "talon: TALON_RATE=99999999999999999999 is not a whole number from 0 to 1000"},
      {"TALON_SCALE=0x3", ""},
      {"TALON_SCALE=17", "talon: TALON_SCALE=17 is not a whole number from 1 to 16"},
      {"TALON_CLOCK=2024-02-29T23:59:59", ""},
      {"TALON_CLOCK=2000-02-29T00:00:00", ""},
      {"TALON_CLOCK=2024-02-30T12:00:00",
       "talon: TALON_CLOCK=2024-02-30T12:00:00 is not a date and time YYYY-MM-DDTHH:MM:SS that "
       "exists"},
      {"TALON_CLOCK=2023-02-29T12:00:00",
       "talon: TALON_CLOCK=2023-02-29T12:00:00 is not a date and time YYYY-MM-DDTHH:MM:SS that "
       "exists"},
      {"TALON_CLOCK=2024-04-31T12:00:00",
       "talon: TALON_CLOCK=2024-04-31T12:00:00 is not a date and time YYYY-MM-DDTHH:MM:SS that "
       "exists"},
      {"TALON_CLOCK=2024-4-01T12:00:00",
       "talon: TALON_CLOCK=2024-4-01T12:00:00 is not a date and time YYYY-MM-DDTHH:MM:SS that "
       "exists"},
      {"TALON_REPLICATION=1023", ""},
      {"TALON_REPLICATION=1024",
       "talon: TALON_REPLICATION=1024 is not a whole number from 0 to 1023"},
      {"TALON_REPLICATION=-1", "talon: TALON_REPLICATION=-1 is not a whole number from 0 to 1023"},
      {"TALON_UNTIL=5000", ""},
      {"TALON_UNTIL=2.5e3", ""},
      {"TALON_UNTIL=.5", ""},
      {"TALON_UNTIL=-1", "talon: TALON_UNTIL=-1 is not a time from 0 on (such as 5000 or 2.5)"},
      {"TALON_UNTIL=1e999", "talon: TALON_UNTIL=1e999 is not a time from 0 on (such as 5000 or 2.5)"},
      {"TALON_UNTIL=5e", "talon: TALON_UNTIL=5e is not a time from 0 on (such as 5000 or 2.5)"},
      {"TALON_UNTIL=inf", "talon: TALON_UNTIL=inf is not a time from 0 on (such as 5000 or 2.5)"},
      {"TALON_REPORT=run.JSON", ""},
      {"TALON_REPORT=run.txt", "talon: TALON_REPORT=run.txt is not a file name ending in .json"},
      {"TALON_REPORT=missing/run.json",
       "talon: TALON_REPORT=missing/run.json cannot be written: No such file or directory"},
  };
  Write_file("script.txt", "1 end\n");
  for (const Case& c : cases) {
    auto [code, line] = Probe_with(std::string("TALON_SCRIPT=script.txt ") + c.setting);
    if (*c.refusal == '\0') {
      EXPECT_EQ(code, 0) << c.setting << ": " << line;
    } else {
      EXPECT_EQ(code, 2) << c.setting;
      EXPECT_EQ(line, c.refusal);
    }
  }
}

// A script is a regular file of at most Longest_script bytes: a folder, a device that never ends
// and a pipe that never opens are refused at once, like a file too long.
TEST(Headless, ScriptMustBeARegularFileOfBoundedSize) {
  std::filesystem::create_directory("folder");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  Write_file("long.txt", std::string(Longest_script, '#') + "\n");
  struct Case {
    const char* name;
    const char* refusal;
  };
  const Case cases[] = {
      {"folder", "talon: script folder: not a regular file"},
      {"/dev/zero", "talon: script /dev/zero: not a regular file"},
      {"pipe", "talon: script pipe: not a regular file"},
      {"long.txt", "talon: script long.txt: longer than 1048576 bytes"},
      {"missing.txt", "talon: script missing.txt: No such file or directory"},
  };
  for (const Case& c : cases) {
    auto [code, line] = Probe_with(std::string("TALON_SCRIPT=") + c.name);
    EXPECT_EQ(code, 2) << c.name;
    EXPECT_EQ(line, c.refusal);
  }
}

TEST(Headless, WaitForInputTheScriptNeverGivesEndsTheRun) {
  Probe_run waiting = Probe("1 keys w\n30 keys x\n");  // w: read keys without drawing frames
  EXPECT_EQ(waiting.exit_code, 3);
  EXPECT_EQ(waiting.log, "frame 1 key 119\r\nframe 30 key 120\r\n");
  EXPECT_NE(waiting.errors.find("waits for input and the script has no more to give"),
            std::string::npos)
      << waiting.errors;

  // Without a script the line says so.
  std::string command = std::string("env -u TALON_SCRIPT TALON_HOST=headless timeout 60 ") +
                        TALON_PROBE + " </dev/null >stdout.txt 2>stderr.txt";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 3);
  EXPECT_EQ(Read_file("stderr.txt").substr(0, 60),
            "talon: 600 frames have passed and no TALON_SCRIPT was given\n");

  // A program that goes on drawing frames is stopped 600 frames after the last event.
  Probe_run drawing = Probe("5 keys a\n");
  EXPECT_EQ(drawing.exit_code, 3);
  EXPECT_EQ(drawing.log, "frame 5 key 97\r\n");
  EXPECT_NE(drawing.errors.find("600 frames have passed"), std::string::npos) << drawing.errors;
}

TEST(Headless, RunToEndLetsTheProgramEndByItself) {
  // n: the probe ends 1000 frames later, beyond the 600 that would otherwise cut the run.
  Probe_run run = Probe("5 keys n\n6 run-to-end\n");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.log, "frame 5 key 110\r\nframe 1005 ended by itself\r\n");

  // A program that waits for input that will never come still ends the run.
  Probe_run waiting = Probe("1 run-to-end\n2 keys w\n");
  EXPECT_EQ(waiting.exit_code, 3);
  EXPECT_NE(waiting.errors.find("waits for input and the script has no more to give"),
            std::string::npos)
      << waiting.errors;
}

}  // namespace
