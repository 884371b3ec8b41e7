#pragma once
// The terminals, the 32 points where a crane can stop, and the routing table: for every pair of
// terminals 1 to 21, the terminals a crane passes after leaving the first, ending with the second.
#include <array>
#include <cstdint>
#include <string_view>

#include "sim/sim.h"

struct Terminal {
  Real x, y, z;          // where a crane's body stands at this terminal
  bool free = true;      // no crane stands here or has it reserved
  Entity* waiting = nullptr;  // the entity waiting here to be lifted
  int16_t destination = 0;    // the terminal the waiting entity is to be carried to
  Block* block;               // where an entity put down here goes on; nil for none
  Resource* resource;         // one unit, held by the waiting entity until it is lifted

  Terminal(Real x, Real y, Real z, Block* block);
};

// A route: up to 13 terminals, ended by the first 0.
constexpr int Route_length = 13;
using Route = std::array<int16_t, Route_length>;

constexpr int Routed_terminals = 21;
// Routing_table[from][to], from and to 1 to 21.
extern Route Routing_table[Routed_terminals + 1][Routed_terminals + 1];

// Reads the table from the file: for every from and, inside, every to, 13 whole numbers, then the
// rest of the line is skipped. A missing file or a malformed number is a run-time error; a route
// the cranes cannot run (a terminal that does not exist, a number after the route's first 0, the
// route's own start among its terminals, or, between terminals where a crane stands, an end
// elsewhere than the destination) stops the program with a message naming the route.
void Read_routing(std::string_view file_name);
