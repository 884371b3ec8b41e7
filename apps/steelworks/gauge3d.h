#pragma once
// gauge3d: a flat column, like a thermometer, whose filled part follows a value between a low
// and a high mark. It stands upright in a plane y = constant and is seen from -y only. Its
// corners and faces live inside the object, so it is disposed of with Done, never with Destroy.
#include <cstdint>

#include "geometry/object3d.h"

class gauge3d : public object3d {
 public:
  Vertex corners[6];  // G1 to G6; G3 and G6 stand at the top of the filled part
  Face filled, empty;
  const Real* source = nullptr;
  Real low = 0, high = 0;
  Real x = 0, y = 0, z = 0;        // bottom centre of the column
  Real width = 0, length = 0;      // along x and along z
  Real height = 0;                 // of the filled part, 0 to length
  Real shown_height = 0;           // when the geometry was last set

  ~gauge3d() override;  // takes the faces out of the face draw list

  // Constructor method. The filled part is drawn in hue1 at intensity1, the rest in hue2.
  void Init_gauge(const Real* source, Real low, Real high, Real x, Real y, Real z, Real width,
                  Real length, uint8_t hue1, Real intensity1, uint8_t hue2, Real intensity2);
  // Brings the column to the source's present value. The new top is written as an absolute world
  // z, so the gauge must stand at z = 0.
  void Update_gauge();

 private:
  Real Height_of_source() const;
};
