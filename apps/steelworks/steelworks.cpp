/*
 * Sets up the devices, the simulation and the scene, then the block networks that run on them.
 * Simulated time drives the picture: a single entity circles between drawing a frame and waiting,
 * and the clock hands turn with the same time.
 */
#include "apps/steelworks/steelworks.h"

#include "apps/steelworks/bay.h"
#include "apps/steelworks/dialogue.h"
#include "apps/steelworks/measures.h"
#include "apps/steelworks/pit.h"
#include "apps/steelworks/process.h"
#include "apps/steelworks/works.h"
#include "geometry/shading.h"
#include "geometry/timed_action.h"
#include "sim/sim.h"
#include "simanim/simanim.h"
#include "viewer/camera.h"
#include "viewer/mouse_driver.h"
#include "viewer/pointer.h"
#include "viewer/world.h"

namespace {

// One entity that draws a frame, then waits a step interval, for ever.
void Make_step_process() {
  Block* create = Create(Constant, 1, 0, 0, 1);
  Block* step = User_procedure(Steel_step);
  // Kept in Dialogue because the keys change its interval while the loop runs; at 0 the loop would
  // never let time advance.
  Dialogue.step_delay = Delay(Constant, 1, 0, 0);
  create->Set_next(step);
  step->Set_next(Dialogue.step_delay);
  Dialogue.step_delay->Set_next(step);
}

}  // namespace

void Steel_rates() {
  for (int k = 1; k <= Pit_count; ++k) Pits[k]->Pit_rates();
}

void Start_steelworks() {
  Dialogue.cyberman = Cyberman_present();
  // The mouse is looked for only when no Cyberman is found.
  Dialogue.mouse = !Dialogue.cyberman && Mouse_present();
  Sim.Init();
  Start_world();
  Attach_animation();
  World_clock = &Sim.Now;
  Dialogue.time_display = false;
  Set_ambient(1.0);
  // Low, from far out beyond the charging end, looking back along the works.
  Set_viewpoint(1102.23876953125, -262.787109375, 83.00830078125, -18, -4.7, 0);
  Save_viewpoint();
  Set_key_handler(Steel_key);
  Set_frame_procedure(Steel_panels);
  Sim.Continuous(1, 1, 0, Steel_rates);
  Sim.Set_method(0);
  // Must come before the wagon and mill blocks, which use its terminals and templates.
  Build_bay();
  // The hands turn once in 3600 and 43200: at time 900 the long one stands at 90 degrees, the
  // short one at 7.5.
  Init_clock(Dialogue.clock, -40, 55, 30, 3600, 43200);
  Dialogue.clock.long_hand->Set_colour(7, 0.7);
  Dialogue.clock.short_hand->Set_colour(7, 0.7);
  Dialogue.clock.dial->click = Dial_click;
  Make_step_process();
  Make_wagon_blocks();
  Make_mill_chain();
  Report_measures();
  Draw_frame();
}
