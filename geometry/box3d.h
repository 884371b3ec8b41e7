#pragma once
// box3d: a 30 by 30 slab, 1 unit high, built in code, whose height follows a level. Its corners
// and sides live inside the object, so it is disposed of with Done, never with Destroy.
#include "geometry/object3d.h"

class box3d : public object3d {
 public:
  Vertex corners[8];
  Face sides[6];
  Fixed growth = 0;  // height added per unit of level
  Real level = 0;    // the last value given to Set_level

  ~box3d() override;  // takes the sides out of the face draw list

  // Constructor method: the slab on the xy plane from (0, 0) to (30, 30), its reference point
  // the centre of the bottom face.
  void Init_box(Real growth);
  // Height 1 + growth x level, written as the world z of the top corners.
  void Set_level(Real level);
};
