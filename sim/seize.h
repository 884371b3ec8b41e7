#pragma once
// The blocks that use resources: SEIZE (queue for a unit and take it), RELEASE, and the two
// capacity changes.
#include <cstdint>

#include "sim/queue.h"
#include "sim/resource.h"

// Every arriving entity joins the queue (or balks at a full one, to the alternative block); it
// gets a unit only through the executive's scan of waiting blocks, after all activity at the
// current time has settled.
class SeizeBlock : public Block {
 public:
  Queue* queue;  // the block's own; freed with it
  Real max_queue;
  Resource* resource;
  Real balked = 0;  // entities that found the queue full

  // Takes `queue` as its own (a plain Queue, or a descendant that lays out pictures) and registers
  // with the executive's waiting blocks at `priority`.
  SeizeBlock(Resource& resource, Real max_queue, uint8_t priority, Queue* queue);
  ~SeizeBlock() override;
  void Execute(Entity* entity) override;
  // A unit is free and an entity waits.
  bool Test() override;
  // The first waiting entity takes a unit and goes on to the next block.
  void Release_waiting() override;
};

class ReleaseBlock : public Block {
 public:
  Resource* resource;
  explicit ReleaseBlock(Resource& resource) : resource(&resource) {}
  void Execute(Entity* entity) override;
};

class IncreaseCapacityBlock : public Block {
 public:
  Resource* resource;
  explicit IncreaseCapacityBlock(Resource& resource) : resource(&resource) {}
  void Execute(Entity* entity) override;
};

class DecreaseCapacityBlock : public Block {
 public:
  Resource* resource;
  explicit DecreaseCapacityBlock(Resource& resource) : resource(&resource) {}
  void Execute(Entity* entity) override;
};

SeizeBlock* Seize(Resource& resource, Real max_queue = Never, uint8_t priority = 1);
ReleaseBlock* Release(Resource& resource);
IncreaseCapacityBlock* Increase_capacity(Resource& resource);
DecreaseCapacityBlock* Decrease_capacity(Resource& resource);
