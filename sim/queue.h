#pragma once
// The queue in which waiting entities are parked. A parked entity leaves the active list, so it
// costs the executive nothing while it waits; Dequeue gives it back.
#include "sim/entity.h"

class Queue {
 public:
  Queue_node* head = nullptr;  // the first in the queue
  Real length = 0;

  Queue() = default;
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;
  // The entities still parked belong to the queue and are destroyed with it.
  virtual ~Queue();

  // Parks the entity at the tail: time Never, out of the active list.
  virtual void Enqueue(Entity* entity);
  // The first entity, back at the head of the active list for the caller to re-time; nil when
  // the queue is empty.
  virtual Entity* Dequeue();

 private:
  Queue_node* tail = nullptr;
};

// A block's maximum queue length: a negative one becomes 0 with a warning.
Real Queue_limit(Real max_queue);
