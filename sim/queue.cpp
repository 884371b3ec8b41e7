/*
 * Keeps waiting entities in a first-in, first-out list whose nodes are part of the entities, so
 * parking needs no allocation.
 */
#include "sim/queue.h"

#include "platform/dos.h"

Queue::~Queue() {
  while (head) {
    Queue_node* node = head;
    // The node lies inside the entity, so the link is read before the delete takes both away.
    head = node->next;
    delete node->entity;
  }
}

void Queue::Enqueue(Entity* entity) {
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

Entity* Queue::Dequeue() {
  if (head == nullptr) return nullptr;
  Queue_node* node = head;
  head = node->next;
  if (head == nullptr) tail = nullptr;
  Entity* entity = node->entity;
  length -= 1;
  Sim.Activate(entity);
  return entity;
}

Real Queue_limit(Real max_queue) {
  if (max_queue >= 0) return max_queue;
  Writeln("WARNING! Maximum queue length must be positive. Set to 0.");
  return 0;
}
