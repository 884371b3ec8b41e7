/*
 * Destroys what a dying queue still holds; nodes live inside their entities, so head advances
 * before each delete.
 */
#include "sim/queue.h"

#include "platform/dos.h"

Queue::~Queue() {
  while (head) {
    Queue_node* node = head;
    head = node->next;
    delete node->entity;
  }
}

Real Queue_limit(Real max_queue) {
  if (max_queue >= 0) return max_queue;
  Writeln("WARNING! Maximum queue length must be positive. Set to 0.");
  return 0;
}
