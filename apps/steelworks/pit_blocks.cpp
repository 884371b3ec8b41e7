/*
 * Leads ingots through a pit as a chain of blocks. A crane's put-down sends each ingot to
 * Place_ingot and Count_ingot, where the first eight are parked. The ninth starts the heating and
 * goes on alone through the level crossing and the mill request to Offer_ingot. There each ingot
 * offered to the crane wakes the one placed before it, so the pit empties in reverse order.
 */
#include "apps/steelworks/pit_blocks.h"

#include "apps/steelworks/crane.h"
#include "apps/steelworks/pit.h"
#include "apps/steelworks/requests.h"
#include "apps/steelworks/terminal.h"
#include "apps/steelworks/works.h"
#include "viewer/world.h"

namespace {

constexpr Real Rolling_temperature = 2000;

Pit& Pit_of(Entity* ingot) { return *Pits[Steel_record(ingot).pit]; }
Crane& Crane_of(Entity* ingot) { return *Cranes[Steel_record(ingot).crane]; }

}  // namespace

void Make_pit_blocks(Pit& pit) {
  const int16_t k = pit.number;
  pit.b1 = User_procedure(Place_ingot);
  pit.b2 = User_procedure(Count_ingot);
  pit.b3 = Level_crossing(pit.ingot_temperature->Value, Upward, Rolling_temperature, 0.1, Never);
  pit.b4 = new MillRequest(*Mill, 100, 2, k);
  pit.b5 = User_procedure(Assign_crane);
  pit.b6 = Seize(*Mill, 5, 1);
  pit.b7 = Seize(*Terminals[k]->resource, 5, 1);
  pit.b8 = User_procedure(Offer_ingot);
  pit.b1->Set_next(pit.b2);
  pit.b2->Set_next(pit.b3);
  pit.b3->Set_next(pit.b4);
  pit.b4->Set_next(pit.b5);
  // The ninth ingot passes from b5 directly to b7. The others enter at b6, where Offer_ingot
  // places them, and join the chain here.
  pit.b5->Set_next(pit.b7);
  pit.b6->Set_next(pit.b7);
  pit.b7->Set_next(pit.b8);
}

void Place_ingot() {
  Entity* ingot = Sim.Current;
  Pit& pit = Pit_of(ingot);
  Slot& slot = pit.slots[pit.next_slot];
  slot.entity = ingot;
  ingot->Picture->Move_to(slot.x, slot.y, 0);
  // Closing starts after 10 time units and takes 20, so the hook has time to rise out of the pit.
  pit.Close_lid(World_time() + 10, 20);
  // The ingot waits as long as the hook takes to come up, so that Count_ingot does not send the
  // crane off earlier.
  ingot->Set_time(Sim.Now + Crane_of(ingot).handling_time);
}

void Count_ingot() {
  Entity* ingot = Sim.Current;
  Pit& pit = Pit_of(ingot);
  // The slot is counted at the end, so here next_slot is still this ingot's own place and 9 means
  // that the pit is now full.
  if (pit.next_slot == Pit::Slots) {
    Crane_of(ingot).free = true;
    pit.heating = true;
  } else {
    Crane_of(ingot).Set_route(Charging_point);
    // Parked without a due time until Offer_ingot wakes it.
    ingot->Set_time(Never);
    pit.furnace_temperature->Value = Pit::Start_temperature;
    pit.ingot_temperature->Value = Pit::Start_temperature;
  }
  ++pit.next_slot;
}

void Assign_crane() {
  Entity* ingot = Sim.Current;
  const int16_t crane = Steel_record(ingot).crane;
  // The crane recorded for the ninth ingot is copied to the whole load, because each ingot later
  // looks up its crane in its own record. Slot 0 stays empty and is passed over.
  for (const Slot& slot : Pit_of(ingot).slots)
    if (slot.entity) Steel_record(slot.entity).crane = crane;
}

void Offer_ingot() {
  Entity* ingot = Sim.Current;
  Pit& pit = Pit_of(ingot);
  Terminal& terminal = *Terminals[pit.number];
  // The crane reads these two fields when its hook is down: the entity to lift and where to take
  // it.
  terminal.waiting = ingot;
  terminal.destination = Mill_point;
  ingot->Picture->Move_to(terminal.x, terminal.y, 2.5);
  pit.heating = false;
  // Counting down first makes next_slot the place being emptied. For the ninth ingot it goes from
  // 10 to 9, slot 9 is cleared and the ingot in slot 8 is woken; at 1 no ingot is left to wake.
  --pit.next_slot;
  pit.slots[pit.next_slot].entity = nullptr;
  ingot->Set_time(Never);
  if (pit.next_slot < 2) {
    Steel_record(ingot).last = true;
  } else {
    Entity* next = pit.slots[pit.next_slot - 1].entity;
    next->Set_time(Sim.Now);
    next->Set_block(pit.b6);
    Steel_record(ingot).last = false;
  }
  // The crane may have come back for this ingot while it still waited for the mill, found
  // nothing and stopped here: call it again, or the ingot holds the mill for ever.
  Crane& crane = Crane_of(ingot);
  // Idle keeps a route already under way from being overwritten. If the hook is still moving,
  // Crane::Execute finds the waiting ingot itself.
  if (crane.current == pit.number && crane.Idle()) crane.Set_route(pit.number);
}
