/*
 * Puts keystrokes into the simulated machine through the harness and takes them back through the
 * calls a program uses, then checks the speaker the same way. The fixture switches the machine on
 * before each test. Line input has two sources: standard input before a graphics mode is set, the
 * keyboard after it. Runs that must end the program happen in child processes, which leave the
 * test's own machine untouched.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/tests/machine_fixture.h"

namespace {

using Keyboard = Machine;
using KeyboardDeathTest = Machine;

TEST_F(Keyboard, KeysArriveInOrderAndWaitingDoesNotReadThem) {
  EXPECT_FALSE(Key_pressed());
  harness::Type("a");
  harness::Type_extended(0x48);
  harness::Type("\r");
  EXPECT_TRUE(Key_pressed());
  EXPECT_TRUE(Key_pressed());
  EXPECT_EQ(Read_key(), 'a');
  // An extended key takes two reads, 0 and then its scan code.
  EXPECT_EQ(Read_key(), 0);
  EXPECT_TRUE(Key_pressed());  // the scan code is still there
  EXPECT_EQ(Read_key(), 0x48);
  EXPECT_EQ(Read_key(), 13);
  EXPECT_FALSE(Key_pressed());
}

TEST_F(Keyboard, LineIsReadFromTheKeyboardUpToEnter) {
  Unchained_mode();
  // The backspace takes back the x, so 12x and then 3 gives 123.
  harness::Type("12x\b3");
  harness::Type_extended(0x4B);  // a cursor key adds nothing
  harness::Type("\nnext\r");
  EXPECT_EQ(Read_line(), "123");
  EXPECT_EQ(Read_line(), "next");
  EXPECT_FALSE(Key_pressed());
}

TEST_F(Keyboard, PollingForInputLetsRetracesPass) {
  // A program that polls without drawing frames still sees time go by.
  harness::Type("k");
  uint32_t frames = harness::Frames_shown();
  // A retrace passes for every 64 polls, so 192 polls show 3 frames.
  for (int i = 0; i < 64 * 3; ++i) Call(0x33, 0x0B);
  EXPECT_EQ(harness::Frames_shown(), frames + 3);
}

TEST_F(KeyboardDeathTest, LineBeforeGraphicsComesFromStandardInput) {
  std::FILE* input = std::tmpfile();
  std::fputs("first line\r\nsecond\n", input);
  std::rewind(input);
  auto read_two = [input] {
    // This runs in the child, so the test's own standard input stays as it was.
    dup2(fileno(input), 0);
    std::string first = Read_line();
    std::string second = Read_line();
    std::fprintf(stderr, "[%s][%s]\n", first.c_str(), second.c_str());
    std::fflush(stderr);
    Read_line();
  };
  EXPECT_EXIT(read_two(), ::testing::ExitedWithCode(3),
              "\\[first line\\]\\[second\\]\ntalon: standard input ended");
  std::fclose(input);
}

TEST_F(KeyboardDeathTest, WaitForAKeyThatNeverComesEndsTheRun) {
  Unchained_mode();
  EXPECT_EXIT(Read_key(), ::testing::ExitedWithCode(3), "waits for input");
  EXPECT_EXIT(while (!Key_pressed()) {}, ::testing::ExitedWithCode(3), "waits for input");
  EXPECT_EXIT(Read_line(), ::testing::ExitedWithCode(3), "talon: exit code 3");
}

TEST_F(Keyboard, SpeakerPlaysUntilSilenced) {
  EXPECT_EQ(harness::Speaker_hertz(), 0);
  Sound(440);
  EXPECT_EQ(harness::Speaker_hertz(), 440);
  No_sound();
  EXPECT_EQ(harness::Speaker_hertz(), 0);
}

}  // namespace
