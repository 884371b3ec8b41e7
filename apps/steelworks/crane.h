#pragma once
// An overhead crane: a block that the executive polls among its waiting blocks. It travels from
// terminal to terminal along a route of the routing table, reserving every terminal of the route
// before it sets off, then lowers its hook, puts its load down or lifts the entity waiting there,
// raises the hook and, with a load, sets off for the load's destination.
#include <cstdint>

#include "apps/steelworks/terminal.h"
#include "geometry/object3d.h"
#include "sim/sim.h"

class Crane : public Block {
 public:
  object3d* body;
  object3d* upper_cable;  // a child of the body
  object3d* hook_cable;   // a child of the upper cable; a load's picture hangs from it
  Entity* entity;         // the crane's own: due whenever the crane has its next step to make
  Entity* load = nullptr;
  int16_t current;       // the terminal where it stands, or the last one it passed
  int16_t step = 0;      // 1-based index in the route of the next terminal to reach
  int16_t pending = 0;   // destination of the load just lifted; 0 = none
  bool requested = false;  // a route is set and not yet started
  bool moving = false;
  bool free = true;        // no job; the process blocks read and set it
  bool hook_down = false;  // the next step is the pick-up or the put-down
  Real travel_time;        // of one leg
  Real handling_time = 20;  // to lower or to raise the hook
  Route route{};

  // At the start terminal (which it reserves), idle, registered as a waiting block at priority 1.
  Crane(int16_t start_terminal, Real travel_time);

  // The crane's own entity has become due: the end of a leg, of the hook going down, or of the
  // hook coming up.
  void Execute(Entity* crane_entity) override;
  // Reserves the route and sets off.
  void Release_waiting() override;
  // A route is set and every terminal it names is free.
  bool Test() override;

  // The next journey, from where the crane stands; it starts once the executive finds the route
  // free. A pit as destination gets its lid opened for the crane's arrival.
  void Set_route(int16_t destination);
  // Puts the body and both cables exactly at the present terminal in their rest shape, wiping out
  // the drift that timed moves leave in the coordinates.
  void Snap_to_terminal();
  // Standing still with nothing to do: no route set, not travelling, hook up, no step due.
  bool Idle() const;

 private:
  int16_t Route_at(int16_t index) const;  // route[index], 0 beyond its end
  void Move_towards(int16_t terminal);
  void Move_hook(Real z);
};
