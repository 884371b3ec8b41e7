/*
 * Checks where the camera places points on the screen and what the viewer's keys do to the camera.
 * The View_test cases set a viewpoint or a view window, move a probe object's reference point and
 * compare its projected position with worked pixels. The Keys cases queue keystrokes in the
 * harness and let Handle_key consume them, then read the shared Camera, View and Capture_number.
 * SetUp puts the viewpoint back at the origin for each Keys test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/host/harness.h"
#include "testing/files.h"
#include "viewer/display.h"
#include "viewer/tests/pipeline_scene.h"

namespace {

using View_test = Scene;

struct Look_case {
  Real pan, tilt;
  Corner3 point;
  int16_t x, y;
};

// From the origin, 5 units off the line of sight at distance 200 are 59.8 columns right of the
// centre (column 219) or 59.75 rows above it (row 60).
TEST_F(View_test, PanAndTiltTurnTheLineOfSight) {
  // At pan 0 and tilt 0 the eye looks along -x, pan 90 turns it to -y and tilt 90 to +z. Pan 450
  // is one full turn more than 90, so it must give the same row 60.
  const Look_case cases[] = {
      {0, 0, {-200, 5, 0}, 219, 120},  {0, 0, {-200, 0, 5}, 160, 60},
      {90, 0, {-5, -200, 0}, 219, 120}, {90, 0, {0, -200, 5}, 160, 60},
      {180, 0, {200, -5, 0}, 219, 120}, {0, 90, {0, 5, 200}, 219, 120},
      {0, 90, {5, 0, 200}, 160, 60},    {0, -90, {-5, 0, -200}, 160, 60},
      {-90, 0, {0, 200, 0}, 160, 120},  {450, 0, {0, -200, 5}, 160, 60},
  };
  object3d* probe = Add({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}});
  for (const Look_case& c : cases) {
    Set_viewpoint(0, 0, 0, c.pan, c.tilt, 0);
    probe->reference = {Real_to_fixed(c.point.x), Real_to_fixed(c.point.y),
                        Real_to_fixed(c.point.z)};
    int16_t x, y, depth;
    probe->Project_position(x, y, depth);
    EXPECT_EQ(x, c.x) << "pan " << c.pan << " tilt " << c.tilt;
    EXPECT_EQ(y, c.y) << "pan " << c.pan << " tilt " << c.tilt;
    // Each point lies 200 units along its line of sight, so the depth stays 200 whatever the
    // angles.
    EXPECT_EQ(depth, 200) << "pan " << c.pan << " tilt " << c.tilt;
  }
}

TEST_F(View_test, RollIsIgnored) {
  Set_viewpoint(1, 2, 3, 20, 10, 0);
  Matrix4 plain = View.matrix;
  Set_viewpoint(1, 2, 3, 20, 10, 45);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(View.matrix.m[i], plain.m[i]);
}

TEST_F(View_test, WindowMapsItsCornersToTheScreenCorners) {
  // The window spans y from -40 to 0 and z from -10 to 20, so (-40, 20) is its top left corner.
  Set_view_window(-40, -10, 0, 20);  // at distance 300: the window's centre is (-20, 5)
  Set_viewpoint(300, 0, 0, 0, 0, 0);
  object3d* probe = Add({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}});
  const struct {
    Real y, z;
    int16_t x, row;
  } cases[] = {{-40, 20, 0, 0}, {0, -10, 319, 239}, {-20, 5, 160, 120}};
  for (const auto& c : cases) {
    probe->reference = {0, Real_to_fixed(c.y), Real_to_fixed(c.z)};
    int16_t x, y, depth;
    probe->Project_position(x, y, depth);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.row);
  }
}

// Lives outside the fixture because the key handler is a free function; SetUp empties it between
// tests.
std::string seen_keys;
bool Seen_keys_result(char key) {
  seen_keys += key;
  // Just one key counts as handled, so a test can tell both answers apart.
  return key == 'x';
}

class Keys : public Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    harness::Power_on();
    Set_viewpoint(0, 0, 0, 0, 0, 0);
    // Cleared after Set_viewpoint, so that a flag found set later comes from the keys.
    View.changed = false;
    seen_keys.clear();
  }

  // Types the keys and gives each to Handle_key; its results in order.
  static std::vector<bool> Press(std::string_view keys) {
    // All keys are queued first, then Handle_key is called once per character.
    harness::Type(keys);
    std::vector<bool> results;
    for (size_t i = 0; i < keys.size(); ++i) results.push_back(Handle_key());
    return results;
  }

};

TEST_F(Keys, NothingWaitingChangesNothing) {
  EXPECT_FALSE(Handle_key());
  EXPECT_FALSE(View.changed);
  Expect_eye(0, 0, 0);
}

TEST_F(Keys, TurnInFiveDegreeSteps) {
  // Two 4s add 10 to the pan, while 2 and 8 cancel in the tilt; the 6662 below then gives 10 - 15
  // = -5 and 0 - 5 = -5.
  EXPECT_EQ(Press("4428"), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(Camera.pan, 10);
  EXPECT_EQ(Camera.tilt, 0);
  Press("6662");
  EXPECT_EQ(Camera.pan, -5);
  EXPECT_EQ(Camera.tilt, -5);
  EXPECT_TRUE(View.changed);
}

TEST_F(Keys, SeventyTwoTurnsLeftGiveTheStartingView) {
  Set_viewpoint(200, 10, 5, 0, 0, 0);
  Matrix4 start = View.matrix;
  Press(std::string(72, '4'));
  // 72 x 5 = 360: the pan is not reduced to 0, yet the matrix must equal the starting one exactly.
  EXPECT_EQ(Camera.pan, 360);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(View.matrix.m[i], start.m[i]) << "entry " << i;
}

TEST_F(Keys, MovesAlongTheLineOfSight) {
  const struct {
    Real pan, tilt;
    char key;
    Corner3 eye;
  } cases[] = {
      {0, 0, '+', {-1, 0, 0}},   {0, 0, '-', {1, 0, 0}},  {90, 0, '+', {0, -1, 0}},
      {0, 90, '+', {0, 0, 1}},   {0, -90, '-', {0, 0, 1}}, {180, 0, '+', {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("pan ") + std::to_string(c.pan) + " tilt " + std::to_string(c.tilt));
    Set_viewpoint(0, 0, 0, c.pan, c.tilt, 0);
    Press(std::string(1, c.key));
    Expect_eye(c.eye.x, c.eye.y, c.eye.z);
  }
}

TEST_F(Keys, StepSizeMultipliesAndDividesByFour) {
  Press("**");
  EXPECT_EQ(Camera.step, 16 * Fixed_one);
  Press("+");
  Expect_eye(-16, 0, 0);
  // 16 divided by four three times is 1/4.
  Press("///");
  EXPECT_EQ(Camera.step, Fixed_one / 4);
  Press(std::string(8, '/'));
  EXPECT_EQ(Camera.step, 0);  // 1/4 shrinks to nothing; four times nothing is nothing
  Press("*+");
  EXPECT_EQ(Camera.step, 0);
  Expect_eye(-16, 0, 0);
}

TEST_F(Keys, SRestoresTheSavedViewExactly) {
  Set_viewpoint(10, 20, 30, 15, -10, 0);
  // Set before the save, since the step size is restored along with the eye and the angles.
  Camera.step = 3 * Fixed_one;
  Save_viewpoint();
  Matrix4 saved = View.matrix;
  Press("4+8*+2");
  Press("s");
  Expect_eye(10, 20, 30);
  EXPECT_EQ(Camera.pan, 15);
  EXPECT_EQ(Camera.tilt, -10);
  EXPECT_EQ(Camera.step, 3 * Fixed_one);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(View.matrix.m[i], saved.m[i]);
}

TEST_F(Keys, OtherKeysGoToTheKeyHandler) {
  Set_key_handler(Seen_keys_result);
  std::vector<bool> results = Press("Pxz");
  // An extended key arrives as two characters, 0 and then its code, hence the two Handle_key
  // calls.
  harness::Type_extended(0x48);
  results.push_back(Handle_key());
  results.push_back(Handle_key());
  EXPECT_EQ(results, (std::vector<bool>{false, true, false, false, false}));
  // The length is given because the embedded zero would otherwise end the string.
  EXPECT_EQ(seen_keys, std::string("Pxz\0\x48", 5));

  View.changed = false;
  Press("x");
  EXPECT_TRUE(View.changed);  // a handled key rebuilds the view
  // The viewer handles 4 and s itself, so neither reaches the handler.
  Press("4s");
  EXPECT_EQ(seen_keys, std::string("Pxz\0\x48x", 6));
}

TEST_F(Keys, ScreenshotsAreNumberedFromZero) {
  Set_unchained_mode();
  EXPECT_EQ(Press("p"), std::vector<bool>{true});
  EXPECT_TRUE(std::filesystem::exists("pic0.pcx"));
  Capture_number = 10;
  Press("p");
  EXPECT_TRUE(std::filesystem::exists("pic10.pcx"));
  // The name takes just the first four digits, but the counter still goes on to 12346.
  Capture_number = 12345;
  Press("p");
  EXPECT_TRUE(std::filesystem::exists("pic1234.pcx"));
  EXPECT_EQ(Capture_number, 12346);
}

// A run goes on from the first name no file has, whatever its case; the older pictures stay.
TEST_F(Keys, ScreenshotsGoOnPastTheNamesThatAreTaken) {
  Set_unchained_mode();
  for (const char* name : {"pic0.pcx", "PIC1.PCX", "pic3.pcx"}) Write_file(name, "older");
  Press("ppp");
  // With 0, 1 and 3 taken, the three captures get 2, 4 and 5; a size above the 128-byte PCX header
  // shows that picture data follows.
  for (const char* name : {"pic2.pcx", "pic4.pcx", "pic5.pcx"})
    EXPECT_GT(Read_file(name).size(), 128u) << name;
  for (const char* name : {"pic0.pcx", "PIC1.PCX", "pic3.pcx"}) EXPECT_EQ(Read_file(name), "older");
  EXPECT_EQ(Capture_number, 6);
}

TEST_F(Keys, QEndsTheProgramNormally) {
  EXPECT_EXIT(
      {
        Assign_output("OUTPUT.LOG");
        Set_unchained_mode();
        Press("q");
        Halt(9);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Last_line("OUTPUT.LOG"), "Program terminated normally by user");
}

}  // namespace
