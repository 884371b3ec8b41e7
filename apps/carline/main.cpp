// carline: the car plant, run to simulated time 10000.
#include "apps/carline/carline.h"
#include "platform/dos.h"
#include "viewer/display.h"

int main() {
  Start_carline();
  Sim.Run(10000);
  Text_mode();
  Writeln("Simulation finished");
  Halt(0);
}
