/*
 * Draws a travel time and uses it both to delay the entity and to time its picture's movement.
 */
#include "simanim/en_route.h"

#include "geometry/object3d.h"
#include "platform/real_text.h"

void EnRouteBlock::Execute(Entity* entity) {
  Real arrival = Sim.Now + distribution(p1, p2, p3);
  if (arrival > Sim.Now) {
    entity->Set_time(arrival);
    if (object3d* picture = entity->Picture) {
      // Timed_move_to gets only the end point, so the picture must stand at the start first.
      picture->Move_to(x1, y1, z1);
      picture->Timed_move_to(x2, y2, z2, Sim.Now, arrival - Sim.Now);
    }
  }
  entity->Set_block(next_block);
  if (Sim.Tracing()) Sim.Trace(Entity_text(entity) + " en-route until time " + Real_text(arrival));
}

EnRouteBlock* En_route(Distribution distribution, Real p1, Real p2, Real p3, Real x1, Real y1,
                       Real z1, Real x2, Real y2, Real z2) {
  return new EnRouteBlock(distribution, p1, p2, p3, x1, y1, z1, x2, y2, z2);
}
