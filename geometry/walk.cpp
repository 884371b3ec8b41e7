/*
 * Numbers changed shapes from one shared counter and keeps a copy of the view each walk starts
 * with.
 */
#include "geometry/walk.h"

#include <cstdint>

#include "geometry/repeats.h"

namespace {

uint64_t versions = 0;
View_state walked_view;

}  // namespace

void Start_walk() {
  walked_view = View;
  Start_repeats();
}

void Note_changes(object3d& object) {
  // Counting starts at 1, which leaves 0 free to mean a forgotten note.
  if (object.changed || object.walk.version == 0) object.walk.version = ++versions;
}

const View_state& Walked_view() { return walked_view; }
