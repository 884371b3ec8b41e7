/*
 * Holds the single definition of the works' shared tables, null or false until the start-up fills
 * them.
 */
#include "apps/steelworks/works.h"

Terminal* Terminals[Terminal_count + 1] = {};
Pit* Pits[Pit_count + 1] = {};
Crane* Cranes[3] = {};

bool Panel_flags[Pit_count + 1] = {};

Resource* Charging_bay = nullptr;
Resource* Track = nullptr;
Resource* Mill = nullptr;

object3d* Crane_template = nullptr;
object3d* Cable_template = nullptr;
