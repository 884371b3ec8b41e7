#pragma once
// The en-route block: holds an entity for a drawn travel time while its picture glides in a
// straight line from a start point to an end point, arriving exactly when the entity becomes due
// again.
#include "sim/generation.h"

class EnRouteBlock : public Block {
 public:
  Distribution distribution;  // the travel time
  Real p1, p2, p3;
  Real x1, y1, z1;  // where the picture's reference point starts
  Real x2, y2, z2;  // and where it arrives
  EnRouteBlock(Distribution distribution, Real p1, Real p2, Real p3, Real x1, Real y1, Real z1,
               Real x2, Real y2, Real z2)
      : distribution(distribution), p1(p1), p2(p2), p3(p3), x1(x1), y1(y1), z1(z1), x2(x2),
        y2(y2), z2(z2) {}
  // A travel time of 0 or less sends the entity on at once and leaves its picture where it is.
  void Execute(Entity* entity) override;
};

EnRouteBlock* En_route(Distribution distribution, Real p1, Real p2, Real p3, Real x1, Real y1,
                       Real z1, Real x2, Real y2, Real z2);
