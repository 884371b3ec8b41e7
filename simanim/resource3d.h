#pragma once
// The animated resource: each unit is shown at a place of the scene by an idle and a busy
// picture (either may be missing), swapped as the unit is seized and released; the model may
// add a procedure for each change (a press stroke, an arm swing).
#include <cstdint>

#include "geometry/object3d.h"
#include "sim/resource.h"

// Called with the idle and the busy picture of the place concerned.
using Place_procedure = void (*)(object3d* idle_picture, object3d* busy_picture);

class Resource3d : public Resource {
 public:
  bool seize_procedure_set = false;
  bool release_procedure_set = false;
  Place_procedure seize_procedure = nullptr;
  Place_procedure release_procedure = nullptr;

  explicit Resource3d(int16_t capacity) : Resource(capacity) {}

  // A new place at the head of the places list: both pictures are moved there and hidden; the
  // first unit without a place takes it and shows its idle picture. One place per unit.
  void Add_place(Real x, Real y, Real z, object3d* idle_picture, object3d* busy_picture);

  // At the unit's place the idle picture is hidden, the busy one shown, then the seize
  // procedure is called.
  bool Seize_unit(Entity* entity) override;
  // The busy picture is hidden, the idle one shown, then the release procedure is called; a
  // removal owed by a decrease follows.
  bool Release_unit(Entity* entity) override;
  // The new unit takes the first free place and shows its idle picture there.
  void Add_unit() override;
  // The removed unit's place is free again, with both its pictures hidden.
  void Remove_unit() override;
  virtual void Set_seize_procedure(Place_procedure procedure);
  virtual void Set_release_procedure(Place_procedure procedure);
};
