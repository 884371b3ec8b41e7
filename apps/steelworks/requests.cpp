/*
 * Grants a waiting wagon or ingot its resource only together with a free crane, and a wagon also
 * an available pit. Test checks that everything needed is there; Release_waiting then takes the
 * first in the queue, books the crane and sends it to the request's own terminal. Release_waiting
 * does not check cranes or pits again, so it relies on Test having just returned true.
 */
#include "apps/steelworks/requests.h"

#include "apps/steelworks/crane.h"
#include "apps/steelworks/pit.h"
#include "apps/steelworks/works.h"

namespace {

bool Some_crane_free() { return Cranes[1]->free || Cranes[2]->free; }

bool Some_pit_available() {
  for (int k = 1; k <= Pit_count; ++k)
    if (Pits[k]->available) return true;
  return false;
}

// Takes the first waiting entity out of the queue and gives it the resource; nil when none
// waited.
Entity* Serve_first(SeizeBlock& block) {
  Entity* entity = block.queue->Dequeue();
  // Set before the nil check, so that the count agrees with the queue even when nobody waited.
  block.count = block.queue->length;
  if (entity == nullptr) return nullptr;
  block.resource->Seize_unit(entity);
  entity->Set_time(Sim.Now);
  entity->Set_block(block.next_block);
  return entity;
}

void Give_job(int16_t crane, int16_t destination) {
  Cranes[crane]->Set_route(destination);
  // Cleared along with the order, so that the next Test no longer counts this crane.
  Cranes[crane]->free = false;
}

}  // namespace

ChargingRequest::ChargingRequest(Resource& bay, Real max_queue, uint8_t priority,
                                 int16_t charging_terminal, Queue* queue)
    : SeizeBlock(bay, max_queue, priority, queue), terminal(charging_terminal) {}

bool ChargingRequest::Test() {
  return queue->length > 0 && Some_pit_available() && Some_crane_free() && SeizeBlock::Test();
}

void ChargingRequest::Release_waiting() {
  Entity* wagon = Serve_first(*this);
  if (wagon == nullptr) return;
  Steel_attributes& record = Steel_record(wagon);
  // The search has no upper limit; it ends because Test found an available pit.
  int16_t pit = 1;
  while (!Pits[pit]->available) ++pit;
  Pits[pit]->available = false;
  record.pit = pit;
  record.crane = Cranes[1]->free ? 1 : 2;
  Give_job(record.crane, terminal);
}

MillRequest::MillRequest(Resource& mill, Real max_queue, uint8_t priority, int16_t pit_terminal)
    : SeizeBlock(mill, max_queue, priority, new Queue), terminal(pit_terminal) {}

bool MillRequest::Test() { return queue->length > 0 && Some_crane_free() && SeizeBlock::Test(); }

void MillRequest::Release_waiting() {
  Entity* ingot = Serve_first(*this);
  if (ingot == nullptr) return;
  const Crane& one = *Cranes[1];
  const Crane& two = *Cranes[2];
  int16_t crane;
  // With both cranes free and crane 2 standing at the pit, crane 2 is taken; otherwise crane 1
  // goes first.
  if (one.free && one.current == terminal) {
    crane = 1;
  } else if (two.free && two.current == terminal) {
    crane = 2;
  } else {
    crane = one.free ? 1 : 2;
  }
  Steel_record(ingot).crane = crane;
  Give_job(crane, terminal);
}
