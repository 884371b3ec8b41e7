/*
 * Sets the viewer's starting state, shows the banner, and then draws the scene frame by frame on
 * two alternating pages. Start_world must run first, as it loads the font, palette and cosine
 * table and resets the globals. Each frame moves the timed actions, projects, sorts and fills the
 * faces, and puts the program's own drawing and the cursor on top before the page is shown.
 */
#include "viewer/world.h"

#include "geometry/draw_list.h"
#include "geometry/object3d.h"
#include "geometry/shading.h"
#include "geometry/timed_action.h"
#include "geometry/view.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "viewer/camera.h"
#include "viewer/cursor.h"
#include "viewer/display.h"
#include "viewer/fill.h"
#include "viewer/mouse_driver.h"
#include "viewer/palette.h"
#include "viewer/pipeline.h"
#include "viewer/pointer.h"
#include "viewer/text.h"

bool External_timing = false;

namespace {

// Null means no extra drawing; Start_world clears it, so a program sets its procedure afterwards.
Frame_procedure frame_procedure = nullptr;

// The banner's box in the PC character set: double-line corners, sides and rules.
constexpr char Top_line[] =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xBB";
constexpr char Bottom_line[] =
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xBC";
constexpr char Title_line[] = "\xBA TALON VR Graphics Toolbox \xBA";
constexpr char Side[] = "\xBA";
constexpr char Purpose_line[] = " Flat-shaded 3D, real time ";
// Each size includes the closing zero: 29 characters fill columns 7 to 35, and the purpose line's
// 27 fit between the sides, in columns 8 to 34.
static_assert(sizeof(Top_line) == 30 && sizeof(Bottom_line) == 30 && sizeof(Title_line) == 30);
static_assert(sizeof(Purpose_line) == 28);

void Draw_banner() {
  constexpr uint8_t Yellow = 5, Red = 3, Blue = 0, Cyan = 2;
  Draw_text(7, 9, Top_line, Yellow, 1.0, Red, 1.0);
  Draw_text(7, 10, Title_line, Yellow, 1.0, Red, 1.0);
  Draw_text(7, 11, Side, Yellow, 1.0, Red, 1.0);
  Draw_text(35, 11, Side, Yellow, 1.0, Red, 1.0);
  Draw_text(8, 11, Purpose_line, Blue, 1.0, Red, 1.0);
  Draw_text(7, 12, Bottom_line, Yellow, 1.0, Red, 1.0);
  Draw_text(7, 15, "   Press a key to continue   ", Cyan, 1.0, 0, -1);
}

}  // namespace

void Start_world() {
  // The list is only emptied; its objects are not deleted here.
  World_list = nullptr;
  Clear_draw_list();
  Clear_timed_actions();
  View.changed = true;
  External_timing = false;
  frame_procedure = nullptr;
  Reset_pointer();
  Reset_camera();
  Set_view_window(-20, -15, 20, 15);
  // At depth 300 the window's 40 units span the 320 columns, 8 pixels to a unit.
  View.distance = 300 * Fixed_one;
  Near_limit = 1;
  Far_limit = 10000;
  Fetch_font();

  Assign_output("OUTPUT.LOG");
  Set_unchained_mode();
  Load_default_palette();
  Init_cos_table();
  Reset_lighting();
  int16_t dx, dy;
  Get_mouse_motion(dx, dy);  // the first Mouse_steer starts from rest
  Depth_key_mode = 4;

  Draw_banner();
  Show_page(0);
  // The key is left waiting: it is the first one Handle_key sees.
  while (!Key_pressed()) {
  }
  // Goes straight onto the page being shown. Its background has intensity 0, not -1, so the cells
  // are blacked out and the prompt's letters vanish.
  Draw_text(7, 15, "Loading world - please wait...", 2, 1.0, 0, 0);
}

void Draw_frame() {
  // Switched before anything is drawn, so the clearing and filling stay out of sight.
  Drawing_page_offset = Drawing_page_offset == 0 ? Second_page : 0;
  // Runs before the projection so that the faces appear at their new places.
  if (!External_timing && Timed_action_list != nullptr) Run_timed_actions();
  Clear_page();
  Project_and_classify_faces();
  Sort_classified_faces();
  Fill_listed_faces(Listed_faces(), &Listed_runs());
  if (frame_procedure != nullptr) frame_procedure();
  if (Pointer_mode) {
    Screen_point at = On_screen(Pointer.x, Pointer.y);
    Draw_cursor(at.x, at.y);
  }
  Show_page(Drawing_page_offset);
  View.changed = false;
}

void Set_frame_procedure(Frame_procedure procedure) { frame_procedure = procedure; }

Real World_time() { return World_clock != nullptr ? *World_clock : 0; }
