#pragma once
// The one camera of the world: an eye position, pan and tilt, the window of the projection
// plane that fills the screen, and the keyboard navigation every graphical program offers.
#include <cstdint>

#include "geometry/fixed.h"
#include "geometry/object3d.h"

struct Viewpoint {
  Point3 eye;
  Real pan = 0;   // degrees about the vertical axis; 0 looks along -x, positive turns left
  Real tilt = 0;  // degrees; positive looks up
  Fixed step = Fixed_one;  // the distance of one move key
};

extern Viewpoint Camera;
extern Viewpoint Saved_view;  // what key s restores
extern int16_t Capture_number;  // the number in the name of the next screenshot

// Receives every key Handle_key does not use; its result is Handle_key's.
using Key_handler = bool (*)(char key);

// The camera of a started world: the eye at the origin, pan and tilt 0, step 1, saved the same,
// the default key handler, screenshot number 0. The view matrix is left for Set_viewpoint.
void Reset_camera();

// The part of the projection plane (at the projection distance) that fills the screen: x_min
// maps to column 0, x_max to column 319, y_max to row 0 and y_min to row 239. An empty window
// stops the program.
void Set_view_window(Real x_min, Real y_min, Real x_max, Real y_max);
// The view has no roll: the last argument is accepted and has no effect.
void Set_viewpoint(Real x, Real y, Real z, Real pan, Real tilt, Real roll);
void Save_viewpoint();
// Builds and installs the view matrix of an eye and its angles (roll ignored) and marks the view
// changed.
void Build_view_matrix(Fixed x, Fixed y, Fixed z, Real pan, Real tilt, Real roll);
// Build_view_matrix from the camera.
void Rebuild_view();

// One waiting key, if any: the navigation keys act on the camera, others go to the key handler.
// True when a navigation key was used or the handler said so; the view is then rebuilt.
bool Handle_key();
void Set_key_handler(Key_handler handler);

// Moves of the eye by a distance, for the keys and the pointing devices. Forward is the line of
// sight, up the view's up direction (the line of sight tilted 90 degrees further), right the
// view's right.
void Move_forward(Fixed distance);
void Move_backward(Fixed distance);
void Move_up(Fixed distance);
void Move_down(Fixed distance);
void Move_right(Fixed distance);
void Move_left(Fixed distance);
