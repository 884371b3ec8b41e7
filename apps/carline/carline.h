#pragma once
// carline: a small car plant in 3D while its simulation runs. Carriers bring blanks; a body line
// presses, stamps and paints car bodies, a wheel line makes wheel sets, a transfer arm swings each
// painted body onto a wheel set, and the finished cars are packed eight to a crate and carried
// off by a porter. The spray booth draws on a paint tank whose level is a continuous variable,
// refilled by itself or, in manual mode, by the user (key t; key m switches the mode).
//
// The program's state and procedures, shared by its main, its tests and its frame benchmark.
#include "geometry/box3d.h"
#include "geometry/object3d.h"
#include "sim/sim.h"
#include "simanim/simanim.h"

// The objects of the scene, in the order they are made.
struct Plant_objects {
  object3d* car1 = nullptr;      // picture templates: the body blank,
  object3d* car2 = nullptr;      // the pressed body,
  object3d* carbody = nullptr;   // the body shell,
  object3d* carw1 = nullptr;     // the wheel blank,
  object3d* carw2 = nullptr;     // the wheel part,
  object3d* carwheel = nullptr;  // the wheel set,
  object3d* crate = nullptr;     // and the crate of eight cars
  object3d* body_station_head = nullptr;
  object3d* wheel_station_head = nullptr;
  object3d* arm = nullptr;
  object3d* spray = nullptr;
  object3d* body_machine_base = nullptr;
  object3d* wheel_machine_base = nullptr;
  object3d* packing_table = nullptr;
  object3d* far_booth_wall = nullptr;
  object3d* near_booth_wall = nullptr;
  object3d* body_carrier = nullptr;
  object3d* body_crate = nullptr;
  object3d* wheel_carrier = nullptr;
  object3d* wheel_crate = nullptr;
  object3d* porter_figure = nullptr;
  box3d* body_stock_bar = nullptr;   // body blanks delivered and not yet taken
  box3d* wheel_stock_bar = nullptr;  // the same for wheel blanks
  box3d* paint_bar = nullptr;        // 1 + level high: the paint level
};

struct Plant_resources {
  Resource* body_machine = nullptr;
  Resource* wheel_machine = nullptr;
  Resource3d* body_station = nullptr;
  Resource3d* spray_booth = nullptr;
  Resource* wheel_gate = nullptr;  // one unit per wheel set waiting to be joined
  Resource3d* transfer_arm = nullptr;
  Resource3d* wheel_station = nullptr;
  Resource* joining_station = nullptr;
  Resource* porter = nullptr;
};

// The paint tank.
struct Paint_tank {
  StateVariable* level = nullptr;
  Real fill_rate = 0;   // inflow per unit of time: 0, 1 or 2
  Real drain_rate = 0;  // outflow: 0.1 while a body is being sprayed
  bool manual_mode = false;
};

extern Plant_objects Plant;
extern Plant_resources Stations;
extern Paint_tank Tank;
extern bool Cyberman_flag;
extern bool Mouse_flag;

// The start-up up to the first frame: devices, executive, world, animation, light, views, keys,
// the continuous part, the clock process, the scene and its resources, the paint variable and
// the process network. Then Sim.Run(10000) runs the plant.
void Start_carline();

// The scene (objects 1 to 10 with the resources between them, objects 12 to 24, the paint
// variable and the bars) and the seize procedures of the stations.
void Build_scene();
void Body_stroke(object3d* idle, object3d* busy);
void Wheel_stroke(object3d* idle, object3d* busy);
void Arm_swing(object3d* idle, object3d* busy);

// The clock process, made before the scene, and the seven chains of the process network.
void Build_clock_process();
void Build_network();

// The tank model, the key routine (t and m) and the per-step procedure that draws the frames.
void Paint_rates();
bool Paint_key(char key);
void Show_step();
