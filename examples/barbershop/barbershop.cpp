// A barber's shop with one barber and three chairs to wait on. Customers come in every 1 to 7
// minutes; a customer who finds all three chairs taken walks out again at once. A haircut takes
// 5 minutes on average (normally distributed, standard deviation 1). The shop closes its door
// after 50 customers; the run ends when the last of them has left, or after four hours.
//
// The run writes the trace (TRACE.LOG), the number waiting and the barber's state every 10
// minutes (Results.out), and a summary of both at the end. With TALON_REPORT it also writes a
// report of the run: the barber's use and queue, the two statistics and the two counts.
#include <string>

#include "platform/dos.h"
#include "sim/sim.h"

namespace {

Resource barber(1);
Real served = 0;
Real walked_out = 0;

void Leave_served() { served += 1; }
void Walk_out() { walked_out += 1; }

}  // namespace

int main() {
  Sim.Init();
  Sim.Trace_on();
  barber.Set_name("Barber");

  CreateBlock* door = Create(Uniform, 1, 7, 0, 50);
  SeizeBlock* chairs = Seize(barber, 3, 1);
  DelayBlock* haircut = Delay(Normal, 5, 1, 0);
  ReleaseBlock* pay = Release(barber);
  UserProcedureBlock* served_out = User_procedure(Leave_served);
  UserProcedureBlock* walk_out = User_procedure(Walk_out);

  door->Set_next(chairs);
  chairs->Set_next(haircut);
  chairs->Set_alternative(walk_out);
  haircut->Set_next(pay);
  pay->Set_next(served_out);

  Sim.Record_output(chairs->count, "Waiting", 10);
  Sim.Record_output(barber.in_use, "Barber busy", 10);
  Sim.Add_statistic(chairs->count, "Waiting");
  Sim.Add_statistic(barber.in_use, "Barber busy");
  Sim.Add_counter(served, "Customers served");
  Sim.Add_counter(walked_out, "Customers walked out");

  Sim.Run(240);

  Writeln("Customers served     : " + std::to_string(static_cast<int>(served)));
  Writeln("Customers walked out : " + std::to_string(static_cast<int>(walked_out)));
  Halt(0);
}
