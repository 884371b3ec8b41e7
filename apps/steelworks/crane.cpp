/*
 * Runs a crane as a chain of due times: each step sets when the entity is next due, and Execute
 * reads moving and hook_down to tell which step has just ended. Set_route only requests a journey;
 * Test holds it back until the route is free, then Release_waiting reserves it and starts the
 * first leg. Lowering and raising the hook follow on arrival, and a lift requests the next route
 * itself. The terminals' free flags are what keeps one crane out of another's route.
 */
#include "apps/steelworks/crane.h"

#include <string>

#include "apps/steelworks/pit.h"
#include "apps/steelworks/works.h"
#include "geometry/off_screen.h"
#include "geometry/view.h"
#include "platform/dos.h"
#include "viewer/world.h"

namespace {

constexpr Real Hook_up_z = 30;
constexpr Real Hook_down_z = 20;
constexpr Real Lift_height = 2.5;  // of an ingot hanging upright under the lowered hook
constexpr Real Lid_lead_time = 30;  // a lid starts to open this long before the crane comes

bool Is_pit(int16_t terminal) { return terminal >= 1 && terminal <= Pit_count; }

// Vertices are paired by list order, so object and rest must come from the same model. Coordinates
// are rebuilt from the rest shape rather than corrected, so no earlier rounding carries over.
void Snap(object3d* object, const object3d* rest, const Terminal& at) {
  const Fixed dx = Real_to_fixed(at.x), dy = Real_to_fixed(at.y), dz = Real_to_fixed(at.z);
  Before_vertices_move(*object);
  for (Vertex *v = object->vertices, *r = rest->vertices; v && r; v = v->next, r = r->next) {
    v->x = Wrap_add(r->x, dx);
    v->y = Wrap_add(r->y, dy);
    v->z = Wrap_add(r->z, dz);
  }
  object->changed = true;  // projected again, also under a still eye
}

}  // namespace

Crane::Crane(int16_t start_terminal, Real travel) : current(start_terminal), travel_time(travel) {
  body = new object3d;
  body->Load("crane.3d");
  body->Set_position(0, 0, 0);
  // Scaled before the cables are attached, so the doubling applies to the body alone.
  body->Scale(2, 2, 2);
  upper_cable = new object3d;
  upper_cable->Load("cable.3d");
  upper_cable->Set_position(0, 0, 0);
  body->Add_child(upper_cable);
  hook_cable = new object3d;
  hook_cable->Load("cable.3d");
  hook_cable->Set_position(0, 0, 0);
  upper_cable->Add_child(hook_cable);
  const Terminal& start = *Terminals[current];
  Terminals[current]->free = false;
  body->Move_to(start.x, start.y, start.z);
  Sim.Add_waiting_block(this, 1);
  entity = new Entity(Never, this);
}

int16_t Crane::Route_at(int16_t index) const {
  return index >= 1 && index <= Route_length ? route[index - 1] : 0;
}

void Crane::Move_towards(int16_t terminal) {
  const Terminal& to = *Terminals[terminal];
  body->Timed_move_to(to.x, to.y, to.z, World_time(), travel_time);
  entity->Set_time(Sim.Now + travel_time);
}

void Crane::Move_hook(Real z) {
  const Terminal& at = *Terminals[current];
  entity->Set_time(Sim.Now + handling_time);
  hook_cable->Timed_move_to(at.x, at.y, z, World_time(), handling_time);
}

void Crane::Set_route(int16_t destination) {
  route = Routing_table[current][destination];
  step = 1;
  requested = true;
  if (Is_pit(destination)) {
    // The lid's delay counts from this call, not from the moment the crane sets off; a crane
    // already at the pit has it opened at once.
    Real start = current == destination ? World_time() : World_time() + Lid_lead_time;
    Pits[destination]->Open_lid(start, 20);
  }
}

bool Crane::Test() {
  if (!requested) return false;
  // All or nothing: a crane that must wait reserves no part of its route meanwhile.
  for (int16_t terminal : route)
    if (terminal != 0 && !Terminals[terminal]->free) return false;
  return true;
}

void Crane::Release_waiting() {
  requested = false;
  for (int16_t terminal : route)
    if (terminal != 0) Terminals[terminal]->free = false;
  moving = true;
  // An empty route means no travel: after 20 time units Execute finds moving set and no next
  // terminal, and goes straight to the arrival.
  if (Route_at(1) == 0) {
    entity->Set_time(Sim.Now + 20);
  } else {
    Move_towards(Route_at(step));
  }
}

void Crane::Execute(Entity*) {
  if (moving) {
    // With route 2, 3 from terminal 1, the first call frees 1, makes 2 current and heads for 3;
    // the second frees 2, and step 3 finds 0, the arrival. A terminal stays reserved until the
    // next one is reached.
    if (Route_at(step) != 0) {  // a leg has ended
      Terminals[current]->free = true;
      current = Route_at(step);
      ++step;
    }
    if (Route_at(step) != 0) {
      Move_towards(Route_at(step));
    } else {  // arrived
      moving = false;
      Snap_to_terminal();
      hook_down = true;
      Move_hook(Hook_down_z);
    }
    return;
  }

  Terminal& here = *Terminals[current];
  if (hook_down) {
    entity->Set_time(Never);
    hook_down = false;
    if (load != nullptr) {  // put down
      load->Set_time(Sim.Now);
      load->Set_block(here.block);
      hook_cable->Remove_child(load->Picture);
      load = nullptr;
      if (here.block == nullptr) Writeln("Entity gets lost at terminal " + std::to_string(current));
      // Zero tells the hook-up step that nothing was lifted, so the crane stays here.
      pending = 0;
    } else if (Entity* waiting = here.waiting) {  // lift
      load = waiting;
      hook_cable->Add_child(waiting->Picture);
      // The ingot's picture lies along x at the charging point, so it is turned upright before it
      // hangs from the hook.
      if (current == Charging_point && waiting->Picture != nullptr) {
        waiting->Picture->Rotate_y(-90);
        waiting->Picture->Move_to(here.x, here.y, Lift_height);
      }
      pending = here.destination;
    }
    Move_hook(Hook_up_z);
    return;
  }

  // The hook is up again.
  entity->Set_time(Never);
  if (pending != 0) {
    Set_route(pending);
    // The release needs the waiting entity, so the pointer is cleared only afterwards.
    if (!here.resource->Release_unit(here.waiting))
      Writeln("Error releasing terminal " + std::to_string(current));
    here.waiting = nullptr;
    if (Is_pit(current)) {
      Pit& pit = *Pits[current];
      pit.Close_lid(World_time() + 30, 20);
      if (pit.next_slot == 1) pit.available = true;
    }
  } else if (Is_pit(current) && here.waiting != nullptr) {
    // An ingot offered while the hook was down or coming up empty: lift it now.
    Set_route(current);
  }
}

void Crane::Snap_to_terminal() {
  const Terminal& at = *Terminals[current];
  Snap(body, Crane_template, at);
  Snap(upper_cable, Cable_template, at);
  Snap(hook_cable, Cable_template, at);
}

// While the hook rises all three flags are already false; only the entity's due time shows that
// the crane is still busy.
bool Crane::Idle() const { return !requested && !moving && !hook_down && entity->time == Never; }
