// steelworks: the soaking-pit bay of a steel works as a 3D simulation. Wagons bring ingots, two
// overhead cranes carry them into seventeen pits that heat them, then one by one to the rolling
// mill; the user flies the view, opens and closes lids, shows a pit's temperatures by clicking
// it and the time by clicking the clock face, and makes the animation step faster or slower.
#include "apps/steelworks/steelworks.h"
#include "platform/dos.h"
#include "sim/sim.h"
#include "viewer/display.h"

int main() {
  Start_steelworks();
  Sim.Run(Never);
  Text_mode();
  Writeln("Out of time");
  Halt(0);
}
