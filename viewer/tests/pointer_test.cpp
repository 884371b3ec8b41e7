/*
 * Checks how the mouse and the Cyberman pad steer the camera, and how a left press in pointer mode
 * picks an object. The tests set motion, buttons or pad words through the harness, then call a
 * steer function, which stands for one poll. Its return value, the eye, the angles and the click
 * record are then compared with fixed numbers. The camera, the pointer mode and the view's changed
 * flag are globals shared by the tests, so each fixture puts them back first. Picking also needs a
 * pipeline run before the press.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/harness.h"
#include "viewer/cursor.h"
#include "viewer/mouse_driver.h"
#include "viewer/pointer.h"
#include "viewer/tests/pipeline_scene.h"

namespace {

class Pointer_test : public Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    harness::Power_on();
    Reset_pointer();
    Set_viewpoint(0, 0, 0, 0, 0, 0);
    int16_t dx, dy;
    // The counts are read and thrown away, so the first steer of a test starts from rest.
    Get_mouse_motion(dx, dy);
    View.changed = false;
  }

};

TEST_F(Pointer_test, MouseMotionTurnsTheView) {
  // Ten counts make one degree with the sign turned round: 10 to the right gives pan -1, and 30
  // towards the user gives tilt -3.
  const struct {
    int dx, dy;
    Real pan, tilt;
  } cases[] = {{10, 0, -1, 0}, {-25, 0, 2.5, 0}, {0, -10, 0, 1}, {0, 30, 0, -3}, {5, 5, -0.5, -0.5}};
  for (const auto& c : cases) {
    Camera.pan = Camera.tilt = 0;
    harness::Move_mouse(c.dx, c.dy);
    EXPECT_TRUE(Mouse_steer());
    EXPECT_DOUBLE_EQ(Camera.pan, c.pan) << c.dx << ", " << c.dy;
    EXPECT_DOUBLE_EQ(Camera.tilt, c.tilt) << c.dx << ", " << c.dy;
    Expect_eye(0, 0, 0);
  }
  // Cleared here because the check below is about this poll alone; the loop's last steer has
  // already used up the motion.
  View.changed = false;
  EXPECT_FALSE(Mouse_steer());  // at rest
  EXPECT_FALSE(View.changed);
}

TEST_F(Pointer_test, BothButtonsSlideTheEye) {
  // Buttons are a bit mask, 1 left and 2 right, and stay held over the polls below. While both are
  // down, 100 counts slide the eye one unit, so -50 brings y from 1 back to 0.5.
  harness::Set_buttons(3);
  harness::Move_mouse(100, 0);
  EXPECT_TRUE(Mouse_steer());
  Expect_eye(0, 1, 0);  // right is +y at pan 0
  harness::Move_mouse(0, 100);
  Mouse_steer();
  Expect_eye(0, 1, -1);  // towards the user lowers the eye
  harness::Move_mouse(-50, 0);
  Mouse_steer();
  Expect_eye(0, 0.5, -1);
  EXPECT_EQ(Camera.pan, 0);
  EXPECT_EQ(Camera.tilt, 0);
}

TEST_F(Pointer_test, LeftButtonFliesForwardAndRightBackward) {
  harness::Set_buttons(1);
  // Each poll with the button held flies one step, and forward is -x at pan 0: two polls reach -2,
  // then one poll with the right button returns to -1.
  Mouse_steer();
  Mouse_steer();
  Expect_eye(-2, 0, 0);
  harness::Set_buttons(2);
  EXPECT_TRUE(Mouse_steer());
  Expect_eye(-1, 0, 0);
}

// A press counts once however many polls see the button held, and one made and let go between
// two polls still counts.
TEST_F(Pointer_test, EachPressOfTheMiddleButtonTogglesPointerModeOnce) {
  harness::Set_buttons(4);
  EXPECT_FALSE(Mouse_steer());
  EXPECT_TRUE(Pointer_mode);
  Mouse_steer();
  Mouse_steer();
  EXPECT_TRUE(Pointer_mode);  // still held
  harness::Set_buttons(0);
  Mouse_steer();
  EXPECT_TRUE(Pointer_mode);
  harness::Set_buttons(4);
  harness::Set_buttons(0);
  Mouse_steer();
  EXPECT_FALSE(Pointer_mode);  // a quick press between polls
  // The pad's steer function obeys the same rule: the first poll turns the mode on and the second,
  // with the button still held, must not turn it off.
  harness::Set_buttons(4);
  Cyberman_steer();
  Cyberman_steer();
  EXPECT_TRUE(Pointer_mode);
}

TEST_F(Pointer_test, PointerModeHoldsTheViewAndSwallowsMotion) {
  Toggle_pointer_mode();
  harness::Move_mouse(40, 20);
  harness::Set_buttons(1);
  EXPECT_FALSE(Mouse_steer());
  Toggle_pointer_mode();
  // Let go before the last poll, since a held left button outside pointer mode would fly the eye
  // forward.
  harness::Set_buttons(0);
  EXPECT_FALSE(Mouse_steer());  // the motion made in pointer mode does not turn the view
  EXPECT_EQ(Camera.pan, 0);
  Expect_eye(0, 0, 0);
}

TEST_F(Pointer_test, CybermanDeadZonesAndTriggers) {
  // The moves along x fit (|value| - 3000) / 200 and those along y (|value| - 3000) / 600, both
  // cut to whole steps: -8192 in word 1 gives 5192 / 200 = 25. Word 0 at 3599 gives 599 / 600 = 0,
  // so the eye stays put, yet the view counts as changed. Words 2, 3 and 5 act only at the
  // extremes, 8191 and -8192.
  const struct {
    int word;
    int16_t value;
    Corner3 eye;
    Real pan, tilt;
    bool changed;
  } cases[] = {
      {1, -3000, {0, 0, 0}, 0, 0, false}, {1, 3000, {0, 0, 0}, 0, 0, false},
      {1, -3200, {-1, 0, 0}, 0, 0, true}, {1, -8192, {-25, 0, 0}, 0, 0, true},
      {1, 3399, {1, 0, 0}, 0, 0, true},   {0, -3600, {0, -1, 0}, 0, 0, true},
      {0, 8191, {0, 8, 0}, 0, 0, true},   {0, 3599, {0, 0, 0}, 0, 0, true},
      {2, 8190, {0, 0, 0}, 0, 0, false},  {2, 8191, {0, 0, 1}, 0, 0, true},
      {2, -8192, {0, 0, -1}, 0, 0, true}, {3, 8190, {0, 0, 0}, 0, 0, false},
      {3, 8191, {0, 0, 0}, 0, 1, true},   {3, -8192, {0, 0, 0}, 0, -1, true},
      {5, 8191, {0, 0, 0}, 1, 0, true},   {5, -8192, {0, 0, 0}, -1, 0, true},
      {4, 8191, {0, 0, 0}, 0, 0, false},
  };
  harness::Set_devices(true, true);
  for (const auto& c : cases) {
    SCOPED_TRACE("word " + std::to_string(c.word) + " at " + std::to_string(c.value));
    // Steps add to the present position, so every case starts again from the origin.
    Set_viewpoint(0, 0, 0, 0, 0, 0);
    View.changed = false;
    int16_t words[6] = {};
    words[c.word] = c.value;
    harness::Set_pad(words);
    EXPECT_EQ(Cyberman_steer(), c.changed);
    EXPECT_EQ(View.changed, c.changed);
    Expect_eye(c.eye.x, c.eye.y, c.eye.z);
    EXPECT_EQ(Camera.pan, c.pan);
    EXPECT_EQ(Camera.tilt, c.tilt);
  }
}

TEST_F(Pointer_test, CybermanStepsRunInOrderOnTheTurnedCamera) {
  harness::Set_devices(true, true);
  int16_t words[6] = {0, -3200, 0, 0, 0, 8191};
  harness::Set_pad(words);
  // Word 5 adds one degree, and at pan 90 forward is -y. A move made at 89 would also have shifted
  // x by about -0.017.
  Camera.pan = 89;
  Cyberman_steer();
  EXPECT_EQ(Camera.pan, 90);
  Expect_eye(0, -1, 0);  // the forward move sees the pan already turned
}

TEST_F(Pointer_test, DevicesAreDetectedThroughTheDriver) {
  EXPECT_TRUE(Mouse_present());
  EXPECT_FALSE(Cyberman_present());
  harness::Set_devices(true, true);
  EXPECT_TRUE(Cyberman_present());
  harness::Set_devices(false, false);
  EXPECT_FALSE(Mouse_present());
}

TEST_F(Pointer_test, CursorColourIgnoresColoursOutOfRange) {
  EXPECT_EQ(Cursor.colour, 111);
  EXPECT_EQ(Cursor.row_count, 9);
  EXPECT_EQ(Cursor.rows[4], 0xF780);
  // Hue 3 starts at 48 and half intensity adds 8, giving 56. The three bad calls after it must
  // leave that colour in place.
  Set_cursor_colour(3, 0.5);
  EXPECT_EQ(Cursor.colour, 56);
  Set_cursor_colour(16, 0.5);
  Set_cursor_colour(3, 1.5);
  Set_cursor_colour(3, -0.1);
  EXPECT_EQ(Cursor.colour, 56);
}

// Global because the click procedure receives nothing but the object; entries stand in the order
// of the clicks.
std::vector<object3d*> clicks;
void Record_click(object3d* object) { clicks.push_back(object); }

class Pick : public Pointer_test {
 protected:
  void SetUp() override {
    Pointer_test::SetUp();
    clicks.clear();
    // The eye looks along -x from 200, so an object with a larger x is nearer.
    Set_viewpoint(200, 0, 0, 0, 0, 0);
  }

  object3d* Clickable(object3d* object) {
    object->click = Record_click;
    object->changed = true;
    return object;
  }

  // A left click at a point of the screen, in pointer mode.
  static void Click(int16_t screen_x, int16_t screen_y) {
    Run_pipeline();
    // The mode stays on after a click, so toggling without the test would switch it off at the
    // second one.
    if (!Pointer_mode) Toggle_pointer_mode();
    // The pointer moves in 640 by 200 units over a 320 by 240 screen: (160, 120) becomes (320,
    // 100).
    Set_mouse_position(static_cast<int16_t>(screen_x * 2),
                       static_cast<int16_t>(screen_y / 1.2));
    harness::Set_buttons(1);
    Mouse_steer();
    // Released after the poll so that the next call makes a new press.
    harness::Set_buttons(0);
  }
};

TEST_F(Pick, TheNearestDrawnFaceUnderThePointerWins) {
  object3d* near = Clickable(Add_square(50, 5));   // columns 80 to 239
  // Its size over depth is 20/300 against 5/150 for the near square, so it looks twice as wide.
  // Column 50 lies outside the near one's 80 to 239 and reaches only this one.
  object3d* far = Clickable(Add_square(-100, 20));  // the whole screen, first in the world list
  Click(160, 120);
  EXPECT_EQ(clicks, std::vector<object3d*>{near});
  Click(50, 120);
  EXPECT_EQ(clicks, (std::vector<object3d*>{near, far}));
  EXPECT_EQ(Pointer.x, 100);
  EXPECT_EQ(Pointer.y, 100);
}

TEST_F(Pick, WithoutACoveringFaceTheFirstObjectWhoseRectangleHoldsThePointWins) {
  // Two squares turned away from the eye: nothing is drawn, but their rectangles hold the point.
  object3d* first = Clickable(Add({{0, -5, -5}, {0, -5, 5}, {0, 5, 5}, {0, 5, -5}}, {{0, 1, 2, 3}}));
  // The object added last stands first in the world list, so it wins until it is hidden.
  object3d* second = Clickable(Add({{0, -5, -5}, {0, -5, 5}, {0, 5, 5}, {0, 5, -5}}, {{0, 1, 2, 3}}));
  Click(160, 120);
  EXPECT_EQ(clicks, std::vector<object3d*>{second});
  second->Hide();
  Click(160, 120);
  EXPECT_EQ(clicks, (std::vector<object3d*>{second, first}));
}

TEST_F(Pick, APressPicksOnceHoweverLongItIsHeldAndAQuickOneIsNotLost) {
  object3d* square = Clickable(Add_square(50, 5));
  Run_pipeline();
  Toggle_pointer_mode();
  Set_mouse_position(320, 100);
  harness::Set_buttons(1);
  for (int poll = 0; poll < 5; ++poll) Mouse_steer();
  EXPECT_EQ(clicks, std::vector<object3d*>{square});
  harness::Set_buttons(0);
  Mouse_steer();
  harness::Set_buttons(1);  // pressed and let go between two polls
  harness::Set_buttons(0);
  Mouse_steer();
  EXPECT_EQ(clicks, (std::vector<object3d*>{square, square}));
}

// Flying forward with the left button held, then pointer mode: that press picks nothing.
TEST_F(Pick, PressesMadeBeforePointerModePickNothing) {
  // The square lies under the pointer, so a press carried over into pointer mode would show up as
  // a click.
  Clickable(Add_square(50, 5));
  Run_pipeline();
  Set_mouse_position(320, 100);
  harness::Set_devices(true, true);
  harness::Set_buttons(1);
  harness::Set_buttons(0);
  Cyberman_steer();
  Toggle_pointer_mode();
  Cyberman_steer();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Pick, AClickOnNothingOrWithoutTheLeftButtonPicksNothing) {
  Clickable(Add_square(0, 5));
  Click(10, 10);
  Run_pipeline();
  Set_mouse_position(320, 100);
  // Now the pointer is over the square, so only the choice of button can keep the click from being
  // recorded.
  harness::Set_buttons(2);
  Mouse_steer();
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
