#pragma once
// The steel works' tables: the terminals and the routing table, the pits, the cranes, the shared
// resources and the crane's rest shapes. The pits, the cranes and the process blocks reach one
// another through them; the start-up fills them and nothing frees them.
#include <cstdint>

#include "geometry/object3d.h"
#include "sim/sim.h"

class Crane;
class Pit;
struct Terminal;

constexpr int Pit_count = 17;
constexpr int Terminal_count = 32;
constexpr int16_t Charging_point = 18;  // where ingots come off the wagons
constexpr int16_t Mill_point = 21;      // where ingots are put down for the mill

// Every wagon and ingot carries this record: five bytes, as Add_attributes makes them (a
// replica copies them from its wagon).
struct [[gnu::packed]] Steel_attributes {
  int16_t crane;  // 1 or 2: the crane that serves the entity
  int16_t pit;    // 1 to 17: the pit the wagon's ingots go into
  bool last;      // the ingot is the last one to leave its pit
};
static_assert(sizeof(Steel_attributes) == 5);

inline Steel_attributes& Steel_record(Entity* entity) {
  return Attributes_of<Steel_attributes>(entity);
}

extern Terminal* Terminals[Terminal_count + 1];  // 1 to 32
extern Pit* Pits[Pit_count + 1];                 // 1 to 17
extern Crane* Cranes[3];                         // 1 and 2

// Whether the temperature panel of pit k is drawn.
extern bool Panel_flags[Pit_count + 1];

extern Resource* Charging_bay;
extern Resource* Track;
extern Resource* Mill;

// The rest shapes Snap_to_terminal puts a crane back into: crane.3d scaled by 2 and cable.3d,
// both at the origin and hidden.
extern object3d* Crane_template;
extern object3d* Cable_template;
