/*
 * Sets one flag and one hook so simulated time drives motion.
 */
#include "simanim/animation.h"

#include "geometry/timed_action.h"
#include "sim/simulation.h"
#include "viewer/world.h"

void Attach_animation() {
  External_timing = true;
  Sim.Set_cycle_hook(Run_timed_actions);
}
