#pragma once
// Objects that lie wholly beyond one side of the screen, or wholly nearer than the near limit,
// found from the box round their vertices before these are projected. Every vertex of such an
// object would have that side's clip code, so none of its faces is drawn; its vertices are
// projected only when their screen places are asked for (Project_pending), with the view of the
// walk that passed them over, and get the very places they would have got then.
//
// The box is kept from a projection that found the object off the screen while it stood still,
// until the object changes (geometry/walk.h).
#include "geometry/clip_codes.h"
#include "geometry/object3d.h"
#include "geometry/projection.h"

// Whether walks pass over objects off the screen: true unless a test compares without.
extern bool Pass_over_off_screen;

// Whether the walk may pass over the object's vertices: its box lies beyond one side by more than
// the projection's rounding could take back. Then `answer` is answered with that side's code, and
// the object's projection is pending.
bool Passed_over_off_screen(object3d& object, Clip_request& answer);

// After a projection that found every vertex beyond one side: the box round the vertices is kept.
void Note_off_screen(object3d& object);

// Projects and clip-codes the vertices of an object passed over, with the view and limits of the
// walk that passed it over.
void Project_pending(object3d& object);

// Before an object's vertices move, a projection of them still pending is done, so that their
// screen places stay those of the walk that passed them over until the next walk. object3d's
// own moves do it; code that writes an object's vertices itself calls it first.
inline void Before_vertices_move(object3d& object) {
  if (object.walk.pending) Project_pending(object);
}
