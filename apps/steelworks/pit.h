#pragma once
// A soaking pit: a walled furnace with a hinged lid, a gauge of its furnace temperature, nine
// places for ingots, and the furnace and ingot temperatures as continuous variables. The blocks
// that fill it, heat it and empty it are made with it (pit_blocks.h).
#include <cstdint>

#include "apps/steelworks/gauge3d.h"
#include "geometry/object3d.h"
#include "sim/sim.h"

struct Slot {
  Entity* entity = nullptr;  // the ingot standing here, nil when empty
  Real x = 0, y = 0;         // where its picture stands
};

class Pit {
 public:
  static constexpr int Slots = 9;
  static constexpr Real Start_temperature = 1100;  // of the furnace and of every new load

  gauge3d* gauge;
  object3d* model;
  object3d* lid;  // a child of the model, hinged along its top edge away from the runway
  StateVariable* furnace_temperature;
  StateVariable* ingot_temperature;
  Real k1 = 0.0005;   // heating coefficient of the furnace
  Real k2 = 0.00018;  // heat transfer from the furnace to the ingots
  Real heater = 0;    // 1 while the burner is on
  bool available = true;  // empty, and may be given a wagon
  uint8_t row;            // 0: pits 1 to 7, 1: pits 8 to 17
  bool heating = false;
  bool lid_open = false;
  int16_t number;
  int16_t next_slot = 1;    // where the next ingot goes; 10 when the pit is full
  Slot slots[Slots + 1];    // 1 to 9
  Block *b1, *b2, *b3, *b4, *b5, *b6, *b7, *b8;

  // The pit at (x, y) on the floor, with its gauge 7 towards -y and its eight blocks.
  Pit(int16_t number, Real x, Real y, uint8_t row);

  // Swings the lid open (or shut) over the interval and shows (or hides) the ingots at once;
  // nothing happens when the lid already is so.
  void Open_lid(Real start, Real duration);
  void Close_lid(Real start, Real duration);
  // The rates of the two temperatures: the furnace climbs towards 2500 until it passes 2200,
  // the ingots follow the furnace.
  void Pit_rates();
  // A full pit's ingots brighten with their temperature, from half intensity at 1100.
  void Glow();
};

// The click procedures of the pit models and the lids.
void Pit_click(object3d* model);  // shows or hides the pit's temperature panel
void Lid_click(object3d* lid);    // opens or closes the lid
