#include "simanim/queue_layout.h"

#include <cmath>

#include "geometry/object3d.h"
#include "platform/fatal.h"

namespace {

Real Coordinate(const Point3& p, int axis) {
  return Fixed_to_real(axis == 0 ? p.x : axis == 1 ? p.y : p.z);
}

// The distance from the picture's reference point to the side of its box facing a line that
// runs along `sign` (front), or facing away from it (rear).
Real Front_extent(const object3d& picture, int axis, int8_t sign) {
  return sign > 0 ? Coordinate(picture.reference, axis) - Coordinate(picture.box_min, axis)
                  : Coordinate(picture.box_max, axis) - Coordinate(picture.reference, axis);
}

Real Rear_extent(const object3d& picture, int axis, int8_t sign) {
  return Front_extent(picture, axis, static_cast<int8_t>(-sign));
}

}  // namespace

QueueLayout::QueueLayout(Real x1, Real y1, Real z1, Real x2, Real y2, Real z2)
    : a{x1, y1, z1}, d{x2 - x1, y2 - y1, z2 - z1} {
  const Real b[3] = {x2, y2, z2};
  for (int axis = 0; axis < 3; ++axis) sign[axis] = b[axis] < a[axis] ? -1 : 1;
}

void QueueLayout::Enqueue(Entity* entity) {
  if (entity->Picture) entity->Picture->visible = true;
  Queue::Enqueue(entity);
  Lay_out();
}

Entity* QueueLayout::Dequeue() {
  Entity* entity = Queue::Dequeue();
  Lay_out();
  return entity;
}

void QueueLayout::Lay_out() {
  Real p[3] = {a[0], a[1], a[2]};
  Real rear[3] = {0, 0, 0};
  bool first = true;
  for (Queue_node* node = head; node; node = node->next) {
    object3d* picture = node->entity->Picture;
    if (picture == nullptr) continue;
    Real o[3] = {0, 0, 0};
    if (!first) {
      Real n[3];
      for (int axis = 0; axis < 3; ++axis) n[axis] = rear[axis] + Front_extent(*picture, axis, sign[axis]);
      // The smallest step along the line that separates the two boxes on at least one axis:
      // the leading axis steps by its whole separation, the others in proportion.
      bool found = false;
      for (int lead = 0; lead < 3 && !found; ++lead) {
        if (d[lead] == 0) continue;
        found = true;
        for (int axis = 0; axis < 3; ++axis) {
          o[axis] = axis == lead ? n[lead] : n[lead] * std::fabs(d[axis] / d[lead]);
          if (o[axis] > n[axis]) found = false;
        }
      }
      if (!found) Fatal_error("Error - cannot find queue orientation");
    }
    first = false;
    bool full = false;
    for (int axis = 0; axis < 3; ++axis) {
      p[axis] += sign[axis] * o[axis];
      rear[axis] = Rear_extent(*picture, axis, sign[axis]);
      if (std::fabs(p[axis] - a[axis]) > std::fabs(d[axis])) full = true;
    }
    if (full) return;
    picture->Move_to(p[0], p[1], p[2]);
  }
}

SeizeBlock* Seize3d(Resource& resource, Real max_queue, uint8_t priority, Real x1, Real y1,
                    Real z1, Real x2, Real y2, Real z2) {
  return new SeizeBlock(resource, max_queue, priority, new QueueLayout(x1, y1, z1, x2, y2, z2));
}
