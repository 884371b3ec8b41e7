/*
 * Keeps the pictures at each place in step with the unit that occupies it. Add_place pairs places
 * with units, seizing and releasing swap the two pictures, and a change of capacity shows or hides
 * them. A unit without a place is still seized and released, with no picture or procedure
 * involved.
 */
#include "simanim/resource3d.h"

namespace {

void Hide_picture(object3d* picture) {
  if (picture) picture->Hide();
}

void Show_picture(object3d* picture) {
  if (picture) picture->Show();
}

}  // namespace

void Resource3d::Add_place(Real x, Real y, Real z, object3d* idle_picture,
                           object3d* busy_picture) {
  auto* place = new Place;
  place->idle_picture = idle_picture;
  place->busy_picture = busy_picture;
  place->next = places;
  places = place;
  for (object3d* picture : {idle_picture, busy_picture}) {
    if (picture == nullptr) continue;
    picture->Move_to(x, y, z);
    picture->Hide();
  }
  Unit* unit = units;
  while (unit && unit->place) unit = unit->next;
  // With two units, a third place finds no taker: it stays listed with both pictures hidden.
  if (unit == nullptr) return;
  unit->place = place;
  place->free = 0;
  Show_picture(idle_picture);
}

bool Resource3d::Seize_unit(Entity* entity) {
  Unit* unit = Free_unit();
  if (unit == nullptr) return false;
  unit->holder = entity;
  in_use += 1;
  Count_seizure();
  if (Place* place = unit->place) {
    Hide_picture(place->idle_picture);
    Show_picture(place->busy_picture);
    if (seize_procedure_set) seize_procedure(place->idle_picture, place->busy_picture);
  }
  return true;
}

bool Resource3d::Release_unit(Entity* entity) {
  Unit* unit = entity ? Unit_held_by(entity) : nullptr;
  if (unit == nullptr) return false;
  unit->holder = nullptr;
  if (Place* place = unit->place) {
    Hide_picture(place->busy_picture);
    Show_picture(place->idle_picture);
    if (release_procedure_set) release_procedure(place->idle_picture, place->busy_picture);
  }
  in_use -= 1;
  // The holder is cleared first, so Remove_unit finds a free unit; each release settles at most
  // one owed removal.
  if (pending_removals >= 1) {
    pending_removals -= 1;
    Remove_unit();
  }
  return true;
}

void Resource3d::Add_unit() {
  Resource::Add_unit();
  // Relies on the base call putting the new unit at the head of the list.
  if (Place* place = units->place) Show_picture(place->idle_picture);
}

void Resource3d::Remove_unit() {
  // The unit a removal takes is the first free one; it is gone when the capacity fell.
  Unit* unit = Free_unit();
  // The place is noted before the base call, after which the unit may be gone.
  Place* place = unit ? unit->place : nullptr;
  Real before = capacity;
  Resource::Remove_unit();
  if (place == nullptr || capacity == before) return;
  Hide_picture(place->idle_picture);
  Hide_picture(place->busy_picture);
}

void Resource3d::Set_seize_procedure(Place_procedure procedure) {
  seize_procedure = procedure;
  // The flag alone decides the call, so the procedure must not be null.
  seize_procedure_set = true;
}

void Resource3d::Set_release_procedure(Place_procedure procedure) {
  release_procedure = procedure;
  release_procedure_set = true;
}
