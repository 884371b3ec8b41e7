/*
 * Takes entities through seizing and releasing units and changing a resource's capacity, and
 * traces each step. An arriving entity only joins the queue or balks; the executive's scan later
 * calls Test and, when it holds, Release_waiting, which hands over one unit. Releasing or adding a
 * unit wakes no entity directly: a scan notices it through capacity and in_use, so these two must
 * agree with the resource's list of units.
 */
#include "sim/seize.h"

#include <cmath>

#include "platform/dos.h"
#include "platform/real_text.h"

namespace {

// Called after the seize or release, so the figure includes it: with capacity 5, a seizure that
// takes in_use from 2 to 3 prints 2.
std::string Units_left(const Resource* resource) {
  return "Number of resource " + resource->name +
         " left = " + Real_text(std::trunc(resource->capacity - resource->in_use));
}

// The trace lines of the SEIZE and RELEASE blocks are written apart from the blocks' own work, which
// then runs without the cost of making them ready (its registers saved for them every time).
[[gnu::cold, gnu::noinline]] void Trace_arrival(const Entity* entity, bool queued,
                                                const SeizeBlock* block) {
  Sim.Trace(Entity_text(entity) +
            (queued ? " queues for resource " : " balks at queue for resource ") +
            block->resource->name);
  Sim.Trace("Queue length = " + Real_text(block->queue->length));
}

[[gnu::cold, gnu::noinline]] void Trace_seizure(const Entity* entity, const SeizeBlock* block) {
  Sim.Trace(Entity_text(entity) + " seizes resource " + block->resource->name);
  Sim.Trace(Units_left(block->resource));
  Sim.Trace("Queue length = " + Real_text(block->queue->length));
}

// Reached when the queue gave no entity or the resource no unit, which Test rules out while the
// counts and the unit list agree.
[[gnu::cold, gnu::noinline]] void Seizure_failed() {
  const char* message = "KESTREL system error in SEIZE block - KESTREL faulty !!!!! - Block ignored";
  Writeln(message);
  Sim.Trace(message);
}

[[gnu::cold, gnu::noinline]] void Trace_release(const Entity* entity, const Resource* resource) {
  Sim.Trace(Entity_text(entity) + " releases resource " + resource->name);
  Sim.Trace(Units_left(resource));
}

[[gnu::cold, gnu::noinline]] void Release_ignored(const Entity* entity) {
  std::string warning =
      "WARNING ! - " + Entity_text(entity) + " trying to release resource it has not SEIZED. ";
  Writeln(warning + "RELEASE ignored");
  Sim.Trace(warning + " RELEASE ignored");
}

// A deferred decrease shows the capacity unchanged.
void Trace_capacity(const Entity* entity, const char* change, const Resource* resource) {
  // Tested before the call, as the text would otherwise be put together even with the trace off.
  if (Sim.Tracing())
    Sim.Trace(Entity_text(entity) + change + resource->name + " to " +
              Real_text(std::trunc(resource->capacity)));
}

}  // namespace

SeizeBlock::SeizeBlock(Resource& resource, Real max_queue, uint8_t priority, Queue* queue)
    : queue(queue), max_queue(Queue_limit(max_queue)), resource(&resource) {
  Sim.Add_waiting_block(this, priority);
}

SeizeBlock::~SeizeBlock() { delete queue; }

void SeizeBlock::Execute(Entity* entity) {
  // Decided before joining: with max_queue 2, a length of 1 lets the entity in and a length of 2
  // turns it away.
  bool queued = queue->length < max_queue;
  if (queued) {
    queue->Enqueue(entity);
    count = queue->length;
  } else {
    entity->Set_block(alternative);
    balked += 1;
  }
  if (Sim.Tracing()) Trace_arrival(entity, queued, this);
}

bool SeizeBlock::Test() { return queue->length > 0 && resource->capacity - resource->in_use >= 1; }

void SeizeBlock::Release_waiting() {
  // One entity a call. The scan then starts again at the head of the waiting list, so a block of
  // higher priority may take the next unit first.
  Entity* entity = queue->Dequeue();
  if (entity) {
    // The executive handles due entities straight after this call; the time Now makes this one
    // due, so it goes on in the same cycle.
    entity->Set_time(Sim.Now);
    entity->Set_block(next_block);
  }
  bool seized = entity && resource->Seize_unit(entity);
  count = queue->length;
  if (!seized) {
    Seizure_failed();
  } else if (Sim.Tracing()) {
    Trace_seizure(entity, this);
  }
}

void ReleaseBlock::Execute(Entity* entity) {
  bool released = resource->Release_unit(entity);
  // The entity moves on even when it held nothing. One pass frees one unit, so an entity holding
  // two needs two passes.
  entity->Set_block(next_block);
  if (!released) {
    Release_ignored(entity);
  } else if (Sim.Tracing()) {
    Trace_release(entity, resource);
  }
}

void IncreaseCapacityBlock::Execute(Entity* entity) {
  entity->Set_block(next_block);
  resource->Add_unit();
  Trace_capacity(entity, " increases capacity of resource ", resource);
}

void DecreaseCapacityBlock::Execute(Entity* entity) {
  entity->Set_block(next_block);
  // With all 3 units busy, capacity stays 3 and one removal is owed; the next release then brings
  // it to 2.
  resource->Remove_unit();
  Trace_capacity(entity, " decreases capacity of resource ", resource);
}

SeizeBlock* Seize(Resource& resource, Real max_queue, uint8_t priority) {
  // The block deletes this queue, and the next Sim.Init deletes the block. The resource is kept by
  // address, so it must outlive the run.
  return new SeizeBlock(resource, max_queue, priority, new Queue);
}

ReleaseBlock* Release(Resource& resource) { return new ReleaseBlock(resource); }

IncreaseCapacityBlock* Increase_capacity(Resource& resource) {
  return new IncreaseCapacityBlock(resource);
}

DecreaseCapacityBlock* Decrease_capacity(Resource& resource) {
  return new DecreaseCapacityBlock(resource);
}
