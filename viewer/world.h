#pragma once
// The world's start and its frame: Start_world puts the viewer into its starting state, sends
// standard output to OUTPUT.LOG, sets the display mode and palette, shows the banner and waits
// for a key; Draw_frame renders the scene into the hidden page and shows it.
#include "geometry/fixed.h"

// True when the simulation advances the timed actions itself, so Draw_frame leaves them alone.
extern bool External_timing;

// A program's own drawing over each frame (labels, panels).
using Frame_procedure = void (*)();

// The first viewer call of a graphical program; only device detection may come before it.
void Start_world();
void Draw_frame();
// Draw_frame calls the procedure after the scene, before the cursor. There is one at a time.
void Set_frame_procedure(Frame_procedure procedure);
// The time World_clock points to; 0 while it points nowhere.
Real World_time();
