#pragma once
// What Classify_faces tells the sort of the frame (viewer/face_sort.cpp): the faces whose drawn
// flags and depth keys it may have changed since the last sort. The viewer's own files share it.
#include <cstddef>
#include <vector>

#include "geometry/object3d.h"

struct Classified_faces {
  bool all = true;           // any face may have changed: the view moved, or too many to list
  std::vector<Face*> faces;  // else those that may have
  size_t most = 0;           // more than this, and the sort sorts the whole list again anyway
};
extern Classified_faces Classified;
