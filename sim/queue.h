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

// Seen where the SEIZE blocks call them, as entity.h's operations are.
inline void Queue::Enqueue(Entity* entity) {
  entity->Set_time(Never);
  Queue_node* node = &entity->queue_node;
  *node = {entity, nullptr};
  if (tail) {
    tail->next = node;
  } else {
    head = node;
  }
  tail = node;
  length += 1;
  entity->Unlink();
}

inline Entity* Queue::Dequeue() {
  if (head == nullptr) return nullptr;
  Queue_node* node = head;
  head = node->next;
  if (head == nullptr) tail = nullptr;
  Entity* entity = node->entity;
  length -= 1;
  Sim.Activate(entity);
  return entity;
}
