/*
 * Fills the global tables of terminals, pits and cranes and loads the pictures that serve as
 * patterns. The order of calls matters, because later constructors reach into what earlier steps
 * made. A pit's blocks refer to the Mill resource and to the pit's own terminal, and a crane
 * reserves its start terminal and reads its position.
 */
#include "apps/steelworks/bay.h"

#include "apps/steelworks/crane.h"
#include "apps/steelworks/pit.h"
#include "apps/steelworks/terminal.h"
#include "apps/steelworks/works.h"

object3d* Panzer_template = nullptr;
object3d* Flattop_template = nullptr;
object3d* Rolled_template = nullptr;
object3d* Ingot_template = nullptr;

namespace {

constexpr Real Crane_height = 30;
constexpr Real Crane_travel_time = 30;

void Make_terminal(int k, Real x, Real y) { Terminals[k] = new Terminal(x, y, Crane_height, nullptr); }

// A pit and the terminal above it, whose block is the pit's first. The terminal is made first
// because the pit's blocks queue for its unit.
void Make_pit(int16_t k, Real x, Real y, uint8_t row) {
  Make_terminal(k, x, y);
  Pits[k] = new Pit(k, x, y, row);
  Terminals[k]->block = Pits[k]->b1;
}

object3d* Load_template(const char* file_name) {
  auto* object = new object3d;
  object->Load(file_name);
  object->Set_position(0, 0, 0);
  return object;
}

}  // namespace

void Build_bay() {
  Charging_bay = new Resource(1);
  Track = new Resource(1);
  Mill = new Resource(1);

  auto* mill = new object3d;
  mill->Load("Mill.3d");
  mill->Set_position(5, 5, 0);
  mill->Move_to(0, 105, 0);
  mill->Scale(1.4, 4, 1);

  Read_routing("routing.dat");
  // Terminal 21 stands at x = 0, 22 at x = 20 and so on, all on the line y = 55.
  for (int k = 21; k <= Terminal_count; ++k) Make_terminal(k, 20 * (k - 21), 55);
  Make_terminal(Charging_point, 240, 55);
  for (int16_t k = 1; k <= 7; ++k) Make_pit(k, 20 * k, 35, 0);
  Make_terminal(19, 220, 35);
  Make_terminal(20, 180, 35);
  // The second row runs from pit 8 at x = 40 to pit 17 at x = 220.
  for (int16_t k = 8; k <= Pit_count; ++k) Make_pit(k, 20 * k - 120, 75, 1);
  for (bool& flag : Panel_flags) flag = false;

  Cranes[1] = new Crane(1, Crane_travel_time);
  Cranes[2] = new Crane(8, Crane_travel_time);

  // The crane and cable patterns stay at the origin with the scale the Crane constructor uses,
  // because Snap_to_terminal adds a terminal's coordinates to their vertices. Moving or rescaling
  // one here would displace or deform the cranes at each stop.
  Crane_template = Load_template("crane.3d");
  Crane_template->Scale(2, 2, 2);
  Crane_template->Hide();
  Cable_template = Load_template("cable.3d");
  Cable_template->Hide();
  Panzer_template = Load_template("panzer.3d");
  Panzer_template->Hide();
  Flattop_template = Load_template("flattop.3d");
  Flattop_template->Hide();
  Rolled_template = new object3d;
  Rolled_template->Load("rolled.3d");
  Rolled_template->Set_position(5, 8.5, 0);
  Rolled_template->Hide();
  Ingot_template = new object3d;
  Ingot_template->Load("box.3d");
  Ingot_template->Set_position(0, 5, 5);
  Ingot_template->Scale(0.7, 0.1, 0.1);
  Ingot_template->Set_colour(3, 0.5);
  Ingot_template->Move_to(236, 55, 2.5);
  Ingot_template->Hide();
}
