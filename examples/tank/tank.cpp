// A water tank filled by a stream whose flow rises and falls (1 +- 0.5 units a minute) and
// emptied by a pump whose outflow grows with the square root of the level. A controller entity
// watches the level: when it rises through 8 the pump starts, when it falls through 2 the pump
// stops, and so on for an hour.
//
// The level is a state variable integrated by the classic fourth-order Runge-Kutta method in
// steps of half a minute; the two level crossings step time back to the moment of each crossing.
// The run writes the trace, the level and the pump every minute, and a summary.
#include <cmath>
#include <string>

#include "platform/dos.h"
#include "sim/sim.h"

namespace {

StateVariable* level = nullptr;
Real pump = 0;  // 1 while the pump runs
Real starts = 0;

void Flows() {
  Real inflow = 1 + 0.5 * std::sin(Sim.Now / 2);
  Real outflow = pump * 1.5 * std::sqrt(std::fmax(level->Value, 0));
  level->Rate = inflow - outflow;
}

void Pump_on() {
  pump = 1;
  starts += 1;
}

void Pump_off() { pump = 0; }

}  // namespace

int main() {
  Sim.Init();
  Sim.Trace_on();
  level = new StateVariable(5);
  Sim.Set_method(2);
  Sim.Continuous(0.5, 0.5, 0, Flows);

  CreateBlock* controller = Create(Constant, 0, 0, 0, 1);
  LevelCrossingBlock* full = Level_crossing(level->Value, Upward, 8, 0.01);
  UserProcedureBlock* start = User_procedure(Pump_on);
  LevelCrossingBlock* low = Level_crossing(level->Value, Downward, 2, 0.01);
  UserProcedureBlock* stop = User_procedure(Pump_off);

  controller->Set_next(full);
  full->Set_next(start);
  start->Set_next(low);
  low->Set_next(stop);
  stop->Set_next(full);

  Sim.Record_output(level->Value, "Level", 1);
  Sim.Record_output(pump, "Pump", 1);
  Sim.Add_statistic(level->Value, "Level");
  Sim.Add_statistic(pump, "Pump");

  Sim.Run(60);

  Writeln("Pump starts : " + std::to_string(static_cast<int>(starts)));
  Halt(0);
}
