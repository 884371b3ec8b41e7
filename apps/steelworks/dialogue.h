#pragma once
// The operator's side of the steel works: the step process that polls the pointing device and
// the keys, brings the gauges and the glowing ingots up to date and draws a frame; the keys that
// change the step and open or close a pit's lid; the clock face's click; and the frame procedure
// that draws the time and the temperature panels.
#include <string>

#include "apps/steelworks/clock_face.h"
#include "geometry/object3d.h"
#include "sim/sim.h"

struct Steel_dialogue {
  bool cyberman = false;  // the pointing device the step process polls; at most one is set
  bool mouse = false;
  bool time_display = false;       // the simulated time is drawn beside the clock face
  DelayBlock* step_delay = nullptr;  // its first parameter is the step interval
  Clock_face clock;
};
extern Steel_dialogue Dialogue;

// The step process's user procedure: one frame per step interval of simulated time.
void Steel_step();
// ">" and "<" double and halve the step interval, within 1/64 to 4096; "o" and "c" ask for a pit
// to open or close.
bool Steel_key(char key);
void Dial_click(object3d* dial);
void Steel_panels();
// The pit whose panel is shown and whose model lies farthest away, nearer than `limit`; 0 when
// there is none. Of pits at the same depth the lowest-numbered is the one.
int Farthest_panel(int16_t limit);

// Whole seconds as hours, minutes and seconds, the last two in two characters: 3725 is "1: 2: 5".
std::string Time_text(Real time);
