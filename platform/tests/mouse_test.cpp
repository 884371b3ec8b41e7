/*
 * Drives the mouse driver behind interrupt 33h: the harness moves the mouse, presses buttons and
 * sets the pad, and the tests read the results from the registers. Motion counters and press
 * counts are cleared when read, while the position and the button state persist. Calls within a
 * test therefore build on one another, and their order matters.
 */
#include <gtest/gtest.h>

#include "platform/tests/machine_fixture.h"

namespace {

using Mouse = Machine;

struct Position {
  int x, y;
  uint16_t buttons;
};

Position Where() {
  Registers r = Call(0x33, 3);
  return {static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), r.bx};
}

TEST_F(Mouse, ResetAnswersWhenADriverIsLoaded) {
  Registers r = Call(0x33, 0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 3);

  harness::Set_devices(false, false);
  EXPECT_EQ(Call(0x33, 0).ax, 0);
  // With no driver the registers come back as they went in, so ax still holds the function number
  // 3.
  Registers position = Call(0x33, 3, 0x1111, 0x2222, 0x3333);  // nothing answers
  EXPECT_EQ(position.ax, 3);
  EXPECT_EQ(position.bx, 0x1111);
  EXPECT_EQ(position.cx, 0x2222);
  EXPECT_EQ(position.dx, 0x3333);
}

TEST_F(Mouse, MotionCountersAreClearedByEachRead) {
  harness::Move_mouse(5, -3);
  harness::Move_mouse(2, 1);
  Registers first = Call(0x33, 0x0B);
  EXPECT_EQ(static_cast<int16_t>(first.cx), 7);
  EXPECT_EQ(static_cast<int16_t>(first.dx), -2);
  Registers second = Call(0x33, 0x0B);
  EXPECT_EQ(second.cx, 0);
  EXPECT_EQ(second.dx, 0);
  // Far past the edge of the range the counters still take every mickey.
  harness::Move_mouse(-2000, 0);
  EXPECT_EQ(static_cast<int16_t>(Call(0x33, 0x0B).cx), -2000);
}

TEST_F(Mouse, PositionStaysWithinTheDriversRange) {
  Position start = Where();
  EXPECT_EQ(start.x, 320);
  EXPECT_EQ(start.y, 100);
  struct Case {
    int dx, dy, x, y;
  };
  // Across one point a mickey, down one point for two.
  const Case moves[] = {{10, 10, 330, 105}, {1000, 1000, 639, 199}, {-1, -1, 638, 199},
                        {-5000, -5000, 0, 0}, {0, 3, 0, 1}, {0, 1, 0, 2}};
  // Each move starts where the last one ended. From y 0, 3 mickeys make one and a half points and
  // show as 1; the half is kept, so 1 more mickey gives 2.
  for (const Case& c : moves) {
    harness::Move_mouse(c.dx, c.dy);
    EXPECT_EQ(Where().x, c.x) << c.dx << "," << c.dy;
    EXPECT_EQ(Where().y, c.y) << c.dx << "," << c.dy;
  }
  // Setting a position clamps it too: -5 becomes 0 and 500 becomes 199.
  Call(0x33, 4, 0, static_cast<uint16_t>(-5), 500);
  EXPECT_EQ(Where().x, 0);
  EXPECT_EQ(Where().y, 199);
  Call(0x33, 4, 0, 123, 45);
  EXPECT_EQ(Where().x, 123);
  EXPECT_EQ(Where().y, 45);
}

TEST_F(Mouse, PressCountsAndLastPressPositionsPerButton) {
  Call(0x33, 4, 0, 100, 50);
  harness::Set_buttons(1);
  harness::Set_buttons(0);
  Call(0x33, 4, 0, 200, 60);
  harness::Set_buttons(1);
  // Set_buttons takes the state of all buttons at once, and only a bit that goes from 0 to 1
  // counts as a press.
  harness::Set_buttons(3);  // right joins the held left: one press of right, none of left
  EXPECT_EQ(Where().buttons, 3);

  // bx picks the button going in and brings back its press count; ax returns the buttons held now,
  // here 3 for left and right.
  Registers left = Call(0x33, 5, 0);
  EXPECT_EQ(left.ax, 3);
  EXPECT_EQ(left.bx, 2);
  EXPECT_EQ(left.cx, 200);
  EXPECT_EQ(left.dx, 60);
  Registers again = Call(0x33, 5, 0);
  EXPECT_EQ(again.bx, 0);  // the count was cleared by the read; the position stays
  EXPECT_EQ(again.cx, 200);

  Registers right = Call(0x33, 5, 1);
  EXPECT_EQ(right.bx, 1);
  EXPECT_EQ(right.cx, 200);
  Registers middle = Call(0x33, 5, 2);
  EXPECT_EQ(middle.bx, 0);
  harness::Set_buttons(4);
  EXPECT_EQ(Call(0x33, 5, 2).ax, 4);
}

TEST_F(Mouse, CybermanAnswersOnlyWhenPresent) {
  const int16_t words[6] = {-8192, 8191, 3000, -3001, 7, 0};
  harness::Set_pad(words);
  int16_t record[6] = {1, 1, 1, 1, 1, 1};
  Registers detect;
  detect.ax = 0x53C1;
  uint8_t scratch[16] = {};
  detect.es_dx = scratch;
  Intr(0x33, detect);
  EXPECT_NE(detect.ax, 1);
  Registers read;
  read.ax = 0x5301;
  read.es_dx = record;
  Intr(0x33, read);
  EXPECT_EQ(record[0], 1);  // a plain mouse driver leaves the record alone

  harness::Set_devices(true, true);
  harness::Set_pad(words);
  // The same registers carry request and answer, so ax is set again before each call.
  detect.ax = 0x53C1;
  Intr(0x33, detect);
  EXPECT_EQ(detect.ax, 1);
  read.ax = 0x5301;
  Intr(0x33, read);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(record[i], words[i]) << "word " << i;
  EXPECT_EQ(Call(0x33, 0).ax, 0xFFFF);  // it is a mouse driver too
}

}  // namespace
