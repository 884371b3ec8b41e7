#pragma once
// The coupling of the two clocks: timed actions of the object model run in simulated time.

// Makes the executive's cycle hook advance the timed actions, and tells Draw_frame not to. The
// model also points World_clock at Sim.Now. Call it after Sim.Init and Start_world.
void Attach_animation();
