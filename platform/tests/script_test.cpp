/*
 * Feeds script texts to Parse_script and checks what comes back: the devices and the events with
 * their frames, values and decoded text, or the refusal. Events come back sorted by frame,
 * whatever the order of the lines, so the indexes used below are not line positions. A refused
 * script gives no result but a message that opens with the number of the faulty line. The messages
 * are compared whole, so a change of wording in the parser has to be made here too.
 */
#include <gtest/gtest.h>

#include "platform/host/script.h"

namespace {

TEST(Script, EveryVerbInFrameOrder) {
  std::string error;
  // The frames 12, 3, 3, 7, 9, 12, 0, 20, 15 must come back as 0, 3, 3, 7, 9, 12, 12, 15, 20. The
  // text also holds a blank line, a CR LF line end and an upper-case .PNG, all to be accepted.
  std::optional<Script> script = Parse_script(
      "# a whole session\n"
      "devices cyberman\n"
      "\n"
      "12 keys Hi there\\n   # typed at frame 12\n"
      "3 move -10 4\n"
      "3 ext 0x48\n"
      "7 buttons 5\n"
      "9 pad -8192 8191 0 1 2 -3\r\n"
      "12 shot view.PNG\n"
      "0 keys \\x41\\101\\e\\t\\\\\\#\\b\n"
      "20 end\n"
      "15 run-to-end\n",
      error);
  ASSERT_TRUE(script) << error;
  EXPECT_TRUE(script->mouse_driver);
  EXPECT_TRUE(script->cyberman);
  const auto& e = script->events;
  ASSERT_EQ(e.size(), 9u);
  EXPECT_EQ(e[0].verb, Script_event::Keys);
  EXPECT_EQ(e[0].frame, 0u);
  // Hexadecimal \x41 and octal \101 both give A, code 65; an escaped # is a key and opens no
  // comment.
  EXPECT_EQ(e[0].text, "AA\x1b\t\\#\b");
  EXPECT_EQ(e[1].verb, Script_event::Move);  // same frame: in the order of the lines
  EXPECT_EQ(e[1].values[0], -10);
  EXPECT_EQ(e[1].values[1], 4);
  EXPECT_EQ(e[2].verb, Script_event::Ext);
  EXPECT_EQ(e[2].values[0], 0x48);
  EXPECT_EQ(e[3].verb, Script_event::Buttons);
  EXPECT_EQ(e[3].values[0], 5);
  EXPECT_EQ(e[4].verb, Script_event::Pad);
  EXPECT_EQ(e[4].values[0], -8192);
  EXPECT_EQ(e[4].values[5], -3);
  EXPECT_EQ(e[5].verb, Script_event::Keys);
  // The escape \n becomes a carriage return, code 13. The blanks before the comment are dropped,
  // the one between the words stays.
  EXPECT_EQ(e[5].text, "Hi there\r");
  EXPECT_EQ(e[5].line, 4);
  EXPECT_EQ(e[6].verb, Script_event::Shot);
  EXPECT_EQ(e[6].text, "view.PNG");
  EXPECT_EQ(e[7].verb, Script_event::Run_to_end);
  EXPECT_EQ(e[7].frame, 15u);
  EXPECT_EQ(e[8].verb, Script_event::End);
  EXPECT_EQ(e[8].frame, 20u);
}

// A number is one optional sign, then decimal digits or 0x and hexadecimal digits; a frame
// number is at most Last_frame.
TEST(Script, NumbersTakeOneSignAndTheirDigits) {
  std::string error;
  std::optional<Script> script =
      Parse_script("+5 move -0x10 +3\n100000000 ext 0X48\n007 buttons -0\n", error);
  ASSERT_TRUE(script) << error;
  const auto& e = script->events;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].frame, 5u);
  EXPECT_EQ(e[0].values[0], -16);
  EXPECT_EQ(e[0].values[1], 3);
  // The third line, at frame 7, sorts before the second, at the highest frame allowed.
  EXPECT_EQ(e[1].frame, 7u);
  EXPECT_EQ(e[2].frame, Last_frame);
  EXPECT_EQ(e[2].values[0], 0x48);
}

TEST(Script, DevicesDefaultToTheMouse) {
  std::string error;
  struct Case {
    const char* text;
    bool mouse, cyberman;
  };
  const Case cases[] = {{"", true, false},
                        {"devices mouse\n", true, false},
                        {"devices both\n", true, true},
                        {"devices none\n1 keys q\n", false, false}};
  for (const Case& c : cases) {
    std::optional<Script> script = Parse_script(c.text, error);
    ASSERT_TRUE(script) << c.text;
    EXPECT_EQ(script->mouse_driver, c.mouse) << c.text;
    EXPECT_EQ(script->cyberman, c.cyberman) << c.text;
  }
}

TEST(Script, FaultyLinesAreRefusedByNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Several values sit just past a bound: -1, 100000001, 8192, 8 and 0x100, which is 256. The
  // 22-digit frame number does not fit in 64 bits, so it must be refused and not wrap into the
  // range.
  const Case cases[] = {
      {"1 keys a\n2 jump 3\n", "line 2: unknown verb \"jump\""},
      {"x keys a\n", "line 1: bad number \"x\" (a whole number from 0 to 100000000)"},
      {"-1 keys a\n", "line 1: bad number \"-1\" (a whole number from 0 to 100000000)"},
      {"100000001 end\n", "line 1: bad number \"100000001\" (a whole number from 0 to 100000000)"},
      {"1234567890123456789012 end\n",
       "line 1: bad number \"1234567890123456789012\" (a whole number from 0 to 100000000)"},
      {"--5 end\n", "line 1: bad number \"--5\" (a whole number from 0 to 100000000)"},
      {"+-5 end\n", "line 1: bad number \"+-5\" (a whole number from 0 to 100000000)"},
      {"5 move 0x-5 0\n", "line 1: bad number \"0x-5\" (a whole number from -32768 to 32767)"},
      {"5 move -0x-1 0\n", "line 1: bad number \"-0x-1\" (a whole number from -32768 to 32767)"},
      {"5 move 0x 0\n", "line 1: bad number \"0x\" (a whole number from -32768 to 32767)"},
      {"# comment\n\n5 move 1\n", "line 3: move takes DX and DY"},
      {"5 move 1 2 3\n", "line 1: unexpected \"3\""},
      {"5 move 1 two\n", "line 1: bad number \"two\" (a whole number from -32768 to 32767)"},
      {"5 pad 0 0 0 0 0 8192\n",
       "line 1: bad number \"8192\" (a whole number from -8192 to 8191)"},
      {"5 buttons 8\n", "line 1: bad number \"8\" (a whole number from 0 to 7)"},
      {"5 ext 0x100\n", "line 1: bad number \"0x100\" (a whole number from 0 to 255)"},
      {"5 keys\n", "line 1: keys without any key"},
      {"5 keys a\\q\n", "line 1: unknown escape \\q"},
      {"5 shot picture.bmp\n", "line 1: shot takes a file name ending in .png"},
      {"5 end now\n", "line 1: unexpected \"now\""},
      {"5 run-to-end 9\n", "line 1: unexpected \"9\""},
      {"5\n", "line 1: a frame number without a verb"},
      {"1 keys a\ndevices none\n", "line 2: devices must be the first line"},
      {"devices joystick\n", "line 1: devices are mouse, cyberman, both or none, not \"joystick\""},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a message left by the one before cannot satisfy the comparison.
    std::string error;
    EXPECT_FALSE(Parse_script(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
