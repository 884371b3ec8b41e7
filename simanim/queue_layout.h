#pragma once
// The queue layout: a queue that lines the pictures of its waiting entities up between a front
// point A and a back point B every time it changes, the first at A and each following one
// touching its predecessor's bounding box on the side towards B. Pictures that would stand
// beyond B are left where they were. Seize3d is the SEIZE block that waits in such a line.
#include <cstdint>

#include "sim/queue.h"
#include "sim/seize.h"

class QueueLayout : public Queue {
 public:
  Real a[3];       // the front point
  Real d[3];       // B - A per axis
  int8_t sign[3];  // -1 where B lies below A on the axis, else +1

  QueueLayout(Real x1, Real y1, Real z1, Real x2, Real y2, Real z2);
  // The entity's picture is made visible, then the line is laid out again.
  void Enqueue(Entity* entity) override;
  // The line is laid out again without the first entity, whose picture stays where it stood.
  Entity* Dequeue() override;

 private:
  // Stops the program when two pictures cannot be separated along the line (A = B).
  void Lay_out();
};

SeizeBlock* Seize3d(Resource& resource, Real max_queue, uint8_t priority, Real x1, Real y1,
                    Real z1, Real x2, Real y2, Real z2);
