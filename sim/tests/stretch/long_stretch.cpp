// A model busy with a long stretch of simulated events, for the tests that end a run in the
// middle of one: it shows a picture (so that a window opens), writes long_stretch.started and
// then runs one entity that delays itself by a second, again and again, for 10^30 seconds,
// drawing nothing and polling nothing meanwhile.
#include <fstream>

#include "platform/interrupts.h"
#include "platform/ports.h"
#include "sim/sim.h"

int main() {
  Registers mode;
  mode.ax = 0x0013;
  Intr(0x10, mode);
  while (!(Port_in(0x3DA) & 0x08)) {}  // one vertical retrace: the picture is shown
  std::ofstream("long_stretch.started") << "started\n";
  Sim.Init();
  DelayBlock* tick = Delay(Constant, 1, 0, 0);
  tick->Set_next(tick);
  new Entity(0, tick);
  Sim.Run(1e30);
}
