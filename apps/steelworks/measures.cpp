#include "apps/steelworks/measures.h"

#include <string>

#include "apps/steelworks/crane.h"
#include "apps/steelworks/pit.h"
#include "apps/steelworks/process.h"
#include "apps/steelworks/terminal.h"
#include "apps/steelworks/works.h"

namespace {

template <int k>
Real Crane_busy() {
  return Cranes[k]->free ? 0 : 1;
}

// Pits chosen for a wagon and not yet emptied again: filling, heating or waiting for the mill.
Real Pits_in_use() {
  Real in_use = 0;
  for (int k = 1; k <= Pit_count; ++k) in_use += Pits[k]->available ? 0 : 1;
  return in_use;
}

// Heated pits whose first ingot waits for the mill and a crane.
Real Pits_waiting_for_the_mill() {
  Real waiting = 0;
  for (int k = 1; k <= Pit_count; ++k) waiting += Pits[k]->b4->count;
  return waiting;
}

}  // namespace

void Report_measures() {
  Charging_bay->Set_report_name("Charging bay");
  Track->Set_report_name("Track");
  Mill->Set_report_name("Mill");
  // A terminal's unit is held by the entity waiting there to be lifted.
  for (int k = 1; k <= Terminal_count; ++k) {
    std::string name = k <= Pit_count          ? "Pit " + std::to_string(k) + " terminal"
                       : k == Charging_point ? std::string("Charging point")
                                             : "Terminal " + std::to_string(k);
    Terminals[k]->resource->Set_report_name(name);
  }
  Slabs_rolled = 0;
  Sim.Add_measure(Crane_busy<1>, "Crane 1 busy");
  Sim.Add_measure(Crane_busy<2>, "Crane 2 busy");
  Sim.Add_measure(Pits_in_use, "Pits in use");
  Sim.Add_measure(Pits_waiting_for_the_mill, "Pits waiting for the mill");
  Sim.Add_measure(Wagon_queue->count, "Wagons waiting");
  Sim.Add_measure(Ingot_queue->count, "Ingots waiting at the charging point");
  Sim.Add_counter(Slabs_rolled, "Slabs rolled");
  Sim.Add_counter(Wagon_queue->balked, "Wagons turned away");
}
