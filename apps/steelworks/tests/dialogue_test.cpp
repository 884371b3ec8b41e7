#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "apps/steelworks/dialogue.h"
#include "apps/steelworks/pit.h"
#include "apps/steelworks/tests/bay_fixture.h"
#include "apps/steelworks/works.h"
#include "geometry/timed_action.h"
#include "platform/host/harness.h"
#include "platform/keyboard.h"
#include "viewer/world.h"

namespace {

// 3725 is 1 hour, 2 minutes and 5 seconds; a single digit in the minutes or seconds is padded with
// a space, not a zero.
TEST(Time_text, HoursThenMinutesAndSecondsInTwoCharacters) {
  EXPECT_EQ(Time_text(3725), "1: 2: 5");
  EXPECT_EQ(Time_text(1800), "0:30: 0");
  EXPECT_EQ(Time_text(0), "0: 0: 0");
  EXPECT_EQ(Time_text(3725.5), "1: 2: 6");  // rounded, halves up
  // 39599.4 rounds down to 39599, one second short of eleven hours, so nothing carries over.
  EXPECT_EQ(Time_text(36000 + 59 * 60 + 59.4), "10:59:59");
}

class Dialogue_test : public Works_fixture {
 protected:
  // The key with the line typed after it, as the user types it.
  static bool Key_with_line(char key, const std::string& line) {
    // The line must be in the keyboard before the key is handled, because Steel_key reads it to
    // the Enter before returning.
    harness::Type(line + "\r");
    return Steel_key(key);
  }

  static bool Any_lid_open() {
    for (int k = 1; k <= Pit_count; ++k)
      if (Pits[k]->lid_open) return true;
    return false;
  }

  // Whether a text cell of the screen shows any pixel of the colour.
  static bool Cell_has(int column, int row, uint8_t colour) {
    // A cell is 8 by 8 pixels: column 5, row 15 covers x 40 to 47 and y 120 to 127.
    harness::Picture screen = harness::Screen();
    for (int y = row * 8; y < row * 8 + 8; ++y)
      for (int x = column * 8; x < column * 8 + 8; ++x)
        if (screen.pixels[y * screen.width + x] == colour) return true;
    return false;
  }
};

TEST_F(Dialogue_test, ANumberOutsideTheRowsOfPitsOrNotANumberDoesNothing) {
  // 18 is the charging point's terminal, not a pit, and 99999 does not fit in 16 bits. The key
  // still counts as handled when its line is refused.
  for (const char* line : {"18", "0", "-3", "five", "5x", "", "99999"}) {
    EXPECT_TRUE(Key_with_line('o', line)) << line;
    EXPECT_TRUE(Key_with_line('c', line)) << line;
  }
  EXPECT_FALSE(Any_lid_open());
}

TEST_F(Dialogue_test, OFiveOpensPitFivesLidOverThirtyAndShowsItsIngotsAtOnce) {
  Pit& pit = *Pits[5];
  Entity* ingot = Ingot(1, 5);
  pit.slots[1].entity = ingot;
  // Hidden first, so that being visible afterwards can only come from opening the lid.
  ingot->Picture->Hide();
  EXPECT_TRUE(Key_with_line('o', "5"));
  EXPECT_TRUE(pit.lid_open);
  EXPECT_TRUE(ingot->Picture->visible);
  EXPECT_TRUE(Key_with_line('o', " 5 and the rest of the line"));  // already open: nothing
  // Half way through the swing of 30 the lid's top must lie between its closed and upright
  // heights; 31 is just past the end.
  Sim.Now = 15;
  Run_timed_actions();
  EXPECT_GT(Fixed_to_real(pit.lid->box_max.z), 15);  // on its way up
  EXPECT_LT(Fixed_to_real(pit.lid->box_max.z), 19);
  Sim.Now = 31;
  Run_timed_actions();
  EXPECT_NEAR(Fixed_to_real(pit.lid->box_max.z), 20, 0.05);  // upright: one swing of 90
  EXPECT_TRUE(Key_with_line('c', "5"));
  EXPECT_FALSE(pit.lid_open);
  EXPECT_FALSE(ingot->Picture->visible);
}

TEST_F(Dialogue_test, TheNumberIsEchoedAfterThePromptAsItIsTyped) {
  const uint8_t yellow = 5 * 16 + 15, blue = 15;
  // Two backspaces leave only the 3, so pit 3 must open and pit 12 stay shut.
  EXPECT_TRUE(Key_with_line('o', "12\b\b3"));  // Backspace takes the 1 and the 2 back
  EXPECT_TRUE(Pits[3]->lid_open);
  EXPECT_FALSE(Pits[12]->lid_open);
  EXPECT_TRUE(Cell_has(5, 15, yellow));   // the prompt's "O"
  EXPECT_TRUE(Cell_has(31, 15, yellow));  // the 3, where the 1 was
  EXPECT_FALSE(Cell_has(32, 15, yellow));  // the 2 rubbed out
  EXPECT_TRUE(Cell_has(32, 15, blue));
}

TEST_F(Dialogue_test, EscapeCancelsThePrompt) {
  harness::Type("5\x1b");
  EXPECT_TRUE(Steel_key('o'));
  EXPECT_FALSE(Pits[5]->lid_open);
  EXPECT_FALSE(Key_pressed());
  EXPECT_TRUE(Key_with_line('o', "3"));  // the next prompt starts afresh
  EXPECT_TRUE(Pits[3]->lid_open);
}

// Doubled on and on, a frame's simulation would take minutes; halved on, the step would reach 0
// and time would stand still.
TEST_F(Dialogue_test, StepIntervalDoublesAndHalvesWithinBounds) {
  const Real& interval = Dialogue.step_delay->p1;
  EXPECT_TRUE(Steel_key('>'));
  EXPECT_TRUE(Steel_key('>'));
  EXPECT_TRUE(Steel_key('>'));
  EXPECT_EQ(interval, 8);
  EXPECT_TRUE(Steel_key('<'));
  EXPECT_EQ(interval, 4);
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(Steel_key('>'));
  EXPECT_EQ(interval, 4096);
  for (int i = 0; i < 2000; ++i) EXPECT_TRUE(Steel_key('<'));
  EXPECT_EQ(interval, 1.0 / 64);
  EXPECT_TRUE(Steel_key('>'));
  EXPECT_EQ(interval, 1.0 / 32);
  EXPECT_FALSE(Steel_key('x'));
}

TEST_F(Dialogue_test, ClicksToggleTheTimeAPanelAndALid) {
  Dial_click(Dialogue.clock.dial);
  EXPECT_TRUE(Dialogue.time_display);
  // Going through the dial's own click pointer also shows that the start-up attached the
  // procedure.
  Dialogue.clock.dial->click(Dialogue.clock.dial);
  EXPECT_FALSE(Dialogue.time_display);
  Pits[9]->model->click(Pits[9]->model);
  EXPECT_TRUE(Panel_flags[9]);
  Pits[9]->model->click(Pits[9]->model);
  EXPECT_FALSE(Panel_flags[9]);
  Pits[9]->lid->click(Pits[9]->lid);
  EXPECT_TRUE(Pits[9]->lid_open);
  Pits[9]->lid->click(Pits[9]->lid);
  EXPECT_FALSE(Pits[9]->lid_open);
}

TEST_F(Dialogue_test, PanelsAreDrawnFromTheFarthestPitToTheNearest) {
  for (bool& flag : Panel_flags) flag = true;
  std::vector<int16_t> depths;
  int16_t limit = INT16_MAX;
  // Farthest_panel looks only at depths below the limit, so feeding back each depth found steps
  // towards the viewer until 0 says that no panel is left.
  while (int pit = Farthest_panel(limit)) {
    int16_t x, y, depth;
    Pits[pit]->model->Project_position(x, y, depth);
    depths.push_back(depth);
    limit = depth;
  }
  EXPECT_GE(depths.size(), 12u);  // pits at exactly one depth show only the first of them
  for (std::size_t i = 1; i < depths.size(); ++i) EXPECT_LT(depths[i], depths[i - 1]);
  for (bool& flag : Panel_flags) flag = false;
  EXPECT_EQ(Farthest_panel(INT16_MAX), 0);
}

// A panel is drawn at its pit; one whose pit stands near the right edge is moved left until all
// of its 21 columns are on the screen, so its numbers can be read.
TEST_F(Dialogue_test, APanelNearTheRightEdgeIsDrawnWhereItFits) {
  const uint8_t panel = 6 * 16 + 12;
  int near_edge = 0;
  int16_t row = 0;
  for (int k = 1; k <= Pit_count && near_edge == 0; ++k) {
    int16_t x, y, depth;
    Pits[k]->model->Project_position(x, y, depth);
    const long column = std::lround((x - 4) / 8.0);
    row = static_cast<int16_t>(std::lround((y - 4) / 8.0));
    if (column > 40 - 21 && column < 40 && row >= 0 && row + 5 <= 30) near_edge = k;
  }
  ASSERT_NE(near_edge, 0) << "no pit near the right edge in the start view";
  Panel_flags[near_edge] = true;
  Draw_frame();
  for (int line = row; line < row + 5; ++line)
    for (int column = 40 - 21; column < 40; ++column)
      EXPECT_TRUE(Cell_has(column, line, panel)) << "pit " << near_edge << " column " << column;
  Panel_flags[near_edge] = false;
}

}  // namespace
