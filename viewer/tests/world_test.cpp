#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "geometry/timed_action.h"
#include "platform/host/harness.h"
#include "platform/keyboard.h"
#include "platform/vga.h"
#include "testing/files.h"
#include "viewer/cursor.h"
#include "viewer/display.h"
#include "viewer/pcx.h"
#include "viewer/pointer.h"
#include "viewer/tests/display_page.h"
#include "viewer/tests/pipeline_scene.h"
#include "viewer/text.h"
#include "viewer/world.h"

namespace {

class World : public Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    harness::Power_on();
  }

  // Start_world with a key waiting, so that the banner's wait ends at once.
  static void Start() {
    harness::Type("k");
    Start_world();
  }
};

TEST_F(World, StartPutsTheViewerInItsStartingState) {
  Camera.eye = {1, 2, 3};
  Camera.pan = 45;
  Camera.step = 7;
  Pointer_mode = true;
  Pointer = {10, 10};
  Far_limit = 5;
  Depth_key_mode = 1;
  External_timing = true;
  Capture_number = 3;
  Add_square(0);

  Start();
  EXPECT_EQ(World_list, nullptr);
  EXPECT_EQ(Face_draw_list, nullptr);
  EXPECT_EQ(Timed_action_list, nullptr);
  EXPECT_TRUE(View.changed);
  EXPECT_FALSE(External_timing);
  EXPECT_FALSE(Pointer_mode);
  EXPECT_EQ(Pointer.x, 320);
  EXPECT_EQ(Pointer.y, 100);
  EXPECT_EQ(Camera.eye.x | Camera.eye.y | Camera.eye.z, 0);
  EXPECT_EQ(Camera.pan, 0);
  EXPECT_EQ(Camera.step, Fixed_one);
  EXPECT_EQ(Saved_view.step, Fixed_one);
  EXPECT_EQ(Far_limit, 10000);
  EXPECT_EQ(Near_limit, 1);
  EXPECT_EQ(Depth_key_mode, 4);
  EXPECT_EQ(Capture_number, 0);
  EXPECT_EQ(View.distance, 300 * Fixed_one);
  EXPECT_EQ(Cursor.colour, 111);
  EXPECT_NE(Font, nullptr);
  EXPECT_EQ(Drawing_page_offset, 0);
  EXPECT_EQ(Vga.shown_start, 0);
  EXPECT_TRUE(std::filesystem::exists("OUTPUT.LOG"));
  // The key that ended the banner's wait is still waiting for Handle_key.
  ASSERT_TRUE(Key_pressed());
  EXPECT_EQ(Read_key(), 'k');
}

// The banner as it stays on screen while the world loads: the box, and the loading line over the
// prompt.
TEST_F(World, BannerPageMatchesItsPicture) {
  Start();
  Write_pcx("banner.pcx");
  std::string golden = Read_file(Source_path("world_banner.pcx"));
  ASSERT_FALSE(golden.empty()) << "missing fixture world_banner.pcx";
  EXPECT_TRUE(Read_file("banner.pcx") == golden);
}

TEST_F(World, FramesAlternatePagesFromTheSecondOn) {
  Start();
  Set_viewpoint(200, 0, 0, 0, 0, 0);
  Add_square(0);
  Draw_frame();
  EXPECT_EQ(Drawing_page_offset, Second_page);
  EXPECT_EQ(Vga.shown_start, Second_page);
  EXPECT_FALSE(View.changed);
  std::vector<uint8_t> page = Read_page(Second_page);
  EXPECT_EQ(Pixel(page, 160, 120), 63);  // hue 3 at full intensity under the default light
  EXPECT_EQ(Pixel(page, 5, 5), 0);
  Draw_frame();
  EXPECT_EQ(Drawing_page_offset, 0);
  EXPECT_EQ(Vga.shown_start, 0);
}

TEST_F(World, SeventyTwoTurnsLeftShowTheStartingPicture) {
  Start();
  Handle_key();  // the banner's key
  Set_viewpoint(200, 0, 0, 0, 0, 0);
  Add_square(0);
  Add_square(-50, 20)->Set_colour(5, 0.5);
  Draw_frame();
  std::vector<uint8_t> start = Read_page(Vga.shown_start);
  harness::Type(std::string(72, '4'));
  for (int i = 0; i < 72; ++i) {
    ASSERT_TRUE(Handle_key());
    if (i == 35) {
      Draw_frame();
      EXPECT_NE(Read_page(Vga.shown_start), start);  // half way round the view is elsewhere
    }
  }
  Draw_frame();
  EXPECT_EQ(Read_page(Vga.shown_start), start);
}

Real clock_time = 0;
int frame_calls = 0;
void Label_frame() {
  ++frame_calls;
  Draw_text(0, 0, "\xDB", 5, 1.0, 0, -1);  // a full block in the top-left cell
}

TEST_F(World, FrameRunsTimedActionsFrameProcedureAndCursor) {
  Start();
  EXPECT_EQ(World_time(), 0);  // no clock yet
  Draw_frame();               // nor any timed action: the clock is not needed

  World_clock = &clock_time;
  clock_time = 0;
  EXPECT_EQ(World_time(), 0);
  Set_viewpoint(200, 0, 0, 0, 0, 0);
  object3d* square = Add_square(0);
  Fixed start_y = square->reference.y;
  square->Timed_translate(0, 10, 0, 0, 10);
  clock_time = 5;
  EXPECT_EQ(World_time(), 5);
  Draw_frame();
  EXPECT_EQ(square->reference.y - start_y, 5 * Fixed_one);

  External_timing = true;  // the simulation moves them itself
  clock_time = 8;
  Draw_frame();
  EXPECT_EQ(square->reference.y - start_y, 5 * Fixed_one);
  External_timing = false;

  Set_frame_procedure(Label_frame);
  Pointer_mode = true;
  Pointer = {100, 50};  // screen (50, 60)
  Draw_frame();
  EXPECT_EQ(frame_calls, 1);
  std::vector<uint8_t> page = Read_page(Vga.shown_start);
  EXPECT_EQ(Pixel(page, 3, 3), 95);   // the label over the scene
  EXPECT_EQ(Pixel(page, 50, 58), 111);  // the cross-hair round its hot spot
  EXPECT_EQ(Pixel(page, 50, 60), 0);    // whose centre is left out
  World_clock = nullptr;
}

TEST_F(World, FatalErrorAfterStartEndsInTextModeWithItsMessageLast) {
  Write_file("bad.3d", "3\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n7\r\n");
  EXPECT_EXIT(
      {
        std::atexit([] {
          Write_file("mode.txt", (Vga.graphics[6] & 1) ? "graphics" : "text");
        });
        Start();
        auto* object = new object3d;
        object->Load("bad.3d");
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(Last_line("OUTPUT.LOG"), "Fatal file error - file check digit failure. (bad.3d)");
  EXPECT_EQ(Read_file("mode.txt"), "text");
}

}  // namespace
