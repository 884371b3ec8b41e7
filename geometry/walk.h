#pragma once
// A frame's walk of the world list, which projects and classifies the objects: what it keeps of
// each object from one walk to the next (object3d::walk) and the view it projected with.
#include "geometry/object3d.h"
#include "geometry/view.h"

// A walk starts, with the view as it stands.
void Start_walk();

// Gives the object a new shape version where it changed since the last walk that saw it: what
// was found of its old shape no longer holds. An object's `changed` flag, which every write to
// its vertices or normals sets, is what tells.
void Note_changes(object3d& object);

// Its `changed` flag is cleared where no walk saw it set: what was found of it is forgotten.
inline void Forget_walk_note(object3d& object) { object.walk.version = 0; }

// The view of the last walk.
const View_state& Walked_view();
