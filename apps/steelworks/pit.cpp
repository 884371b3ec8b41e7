/*
 * Holds a pit's furnace model, its lid and its contents. Clicks, keys, cranes and the pit's own
 * blocks all work the lid through Open_lid and Close_lid, which also switch the ingots' pictures.
 * The blocks set heating, Pit_rates turns it into rates for the two temperatures, and Glow turns
 * the ingot temperature into colour.
 */
#include "apps/steelworks/pit.h"

#include "apps/steelworks/pit_blocks.h"
#include "apps/steelworks/works.h"
#include "viewer/world.h"

namespace {

// Offsets of slots 1 to 9 from the pit's position.
constexpr Real Slot_offset[Pit::Slots + 1][2] = {
    {0, 0},     {-2.5, 2.5}, {0, 2.5},    {2.5, 2.5}, {-2.5, 0},
    {2.5, 0},   {-2.5, -2.5}, {0, -2.5}, {2.5, -2.5}, {0, 0}};

}  // namespace

Pit::Pit(int16_t pit_number, Real x, Real y, uint8_t pit_row) : row(pit_row), number(pit_number) {
  // The temperatures come first because the gauge keeps a pointer to the furnace value and the
  // heating blocks refer to the ingot value.
  furnace_temperature = new StateVariable(Start_temperature);
  ingot_temperature = new StateVariable(Start_temperature);
  model = new object3d;
  model->Load("Pit.3d");
  model->Set_position(5, 5, 0);
  model->click = Pit_click;
  lid = new object3d;
  lid->Load("PitLid.3d");
  lid->click = Lid_click;
  lid->Set_position(5, row == 0 ? 0 : 10, 10);
  // Attached before the move, so that the lid travels to the pit with the model.
  model->Add_child(lid);
  model->Move_to(x, y, 0);
  gauge = new gauge3d;
  gauge->Init_gauge(&furnace_temperature->Value, 1000, 2200, x, y - 7, 0, 2, 10, 3, 1.0, 6, 1.0);
  Make_pit_blocks(*this);
  for (int s = 1; s <= Slots; ++s) {
    slots[s].x = x + Slot_offset[s][0];
    slots[s].y = y + Slot_offset[s][1];
  }
}

void Pit::Open_lid(Real start, Real duration) {
  if (lid_open) return;
  // The flag changes at the call, not when the lid has finished or even begun to swing. A repeated
  // call is ignored, which keeps the quarter turns paired and the lid from turning too far.
  lid_open = true;
  lid->Timed_rotate_x(row == 0 ? 90 : -90, start, duration);
  for (int s = 1; s <= Slots; ++s)
    if (Entity* ingot = slots[s].entity; ingot && ingot->Picture) ingot->Picture->Show();
}

void Pit::Close_lid(Real start, Real duration) {
  if (!lid_open) return;
  lid_open = false;
  lid->Timed_rotate_x(row == 0 ? -90 : 90, start, duration);
  for (int s = 1; s <= Slots; ++s)
    if (Entity* ingot = slots[s].entity; ingot && ingot->Picture) ingot->Picture->Hide();
}

void Pit::Pit_rates() {
  if (!heating) {
    furnace_temperature->Rate = 0;
    ingot_temperature->Rate = 0;
    return;
  }
  const Real furnace = furnace_temperature->Value;
  heater = furnace < 2200 ? 1 : 0;
  // At 1100 with the burner on this gives 1400 * 0.0005 = 0.7 per time unit. From 2200 upwards the
  // heater is 0 and the furnace holds its temperature.
  furnace_temperature->Rate = (2500 - furnace) * (k1 * heater);
  ingot_temperature->Rate = (furnace - ingot_temperature->Value) * k2;
}

void Pit::Glow() {
  if (next_slot <= Slots) return;
  // 1100 gives 0.5 and 2000 gives 1. Once the first ingot has been taken out the pit no longer
  // counts as full, and the rest keep their last colour.
  const Real f = (ingot_temperature->Value - Start_temperature) / 900 / 2 + 0.5;
  for (int s = 1; s <= Slots; ++s)
    if (Entity* ingot = slots[s].entity; ingot && ingot->Picture) ingot->Picture->Set_colour(3, f);
}

namespace {

// The pointer to member lets one search serve both models and lids. Pits not yet made are skipped,
// and an object that belongs to no pit gives null.
Pit* Pit_of(const object3d* object, object3d* Pit::*part) {
  for (int k = 1; k <= Pit_count; ++k)
    if (Pits[k] && Pits[k]->*part == object) return Pits[k];
  return nullptr;
}

}  // namespace

void Pit_click(object3d* model) {
  if (Pit* pit = Pit_of(model, &Pit::model)) Panel_flags[pit->number] = !Panel_flags[pit->number];
}

void Lid_click(object3d* lid) {
  Pit* pit = Pit_of(lid, &Pit::lid);
  if (pit == nullptr) return;
  if (pit->lid_open) {
    pit->Close_lid(World_time(), 30);
  } else {
    pit->Open_lid(World_time(), 30);
  }
}
