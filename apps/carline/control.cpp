// The program's skeleton: its start-up, the tank model, its keys and the step that draws a frame.
#include <cmath>

#include "apps/carline/carline.h"
#include "geometry/shading.h"
#include "geometry/timed_action.h"
#include "platform/dos.h"
#include "viewer/camera.h"
#include "viewer/mouse_driver.h"
#include "viewer/pointer.h"
#include "viewer/world.h"

Plant_objects Plant;
Plant_resources Stations;
Paint_tank Tank;
bool Cyberman_flag = false;
bool Mouse_flag = false;

void Start_carline() {
  Cyberman_flag = false;
  Mouse_flag = false;
  if (Cyberman_present()) {
    Writeln("Cyberman found");
    Cyberman_flag = true;
  } else if (Mouse_present()) {
    Writeln("Mouse found");
    Mouse_flag = true;
  }
  Sim.Init();
  Start_world();
  Attach_animation();
  World_clock = &Sim.Now;
  Set_ambient(0.5);
  Set_light(0.75, 0, -1, -0.75);
  // The corner view, for key s: from beyond one corner of the plant, looking down over it.
  Set_viewpoint(-700, 1500, 350, 119.5, -12, 0);
  Save_viewpoint();
  // The view at start: 2000 units above the middle of the floor, looking straight down.
  Set_viewpoint(140, 80, 2000, -90, -90, 0);
  Set_view_window(-20, -15, 20, 15);
  Set_key_handler(Paint_key);
  Sim.Continuous(0.1, 0.1, 0, Paint_rates);
  Sim.Set_method(0);
  Sim.Set_event_procedure(Show_step);
  Build_clock_process();
  Tank.manual_mode = false;
  Build_scene();
  Build_network();
  Draw_frame();
}

// In automatic mode the tap opens at rate 1 below 2 and shuts above 15; in manual mode only the
// user opens it (at rate 2), and it still shuts above 15.
void Paint_rates() {
  Real level = Tank.level->Value;
  if (level > 15) Tank.fill_rate = 0;
  if (!Tank.manual_mode && level < 2) Tank.fill_rate = 1;
  Tank.level->Rate = Tank.fill_rate - Tank.drain_rate;
}

bool Paint_key(char key) {
  if (key == 't' && Tank.manual_mode) Tank.fill_rate = Tank.fill_rate > 0 ? 0 : 2;
  if (key == 'm') Tank.manual_mode = !Tank.manual_mode;
  return false;
}

void Show_step() {
  // The bar is rebuilt only when the tank has changed by more than 0.1 since the last time.
  if (std::fabs(Plant.paint_bar->level - (Tank.level->Value - 1)) > 0.1)
    Plant.paint_bar->Set_level(Tank.level->Value - 1);
  if (Mouse_flag) Mouse_steer();
  if (Cyberman_flag) Cyberman_steer();
  Handle_key();
  Draw_frame();
}
