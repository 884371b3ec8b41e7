/*
 * Builds two networks of simulation blocks and holds the procedures that run inside them. A wagon
 * drives in, waits for the charging bay, is replicated into nine ingots and leaves, while each
 * ingot waits its turn at the charging terminal for a crane. An ingot put down at the mill runs
 * through the second network, which ends by sending its crane back to the pit unless the ingot was
 * the last. The steel record carries the pit, the crane and the last mark between these steps.
 */
#include "apps/steelworks/process.h"

#include <iterator>

#include "apps/steelworks/bay.h"
#include "apps/steelworks/crane.h"
#include "apps/steelworks/requests.h"
#include "apps/steelworks/terminal.h"
#include "apps/steelworks/works.h"
#include "simanim/simanim.h"

namespace {

Block* Unloading = nullptr;  // W14: one replica of the wagon per call
constexpr int Ingots_per_wagon = 9;

// One pass of the slab along the rolling line, from y0 to y1.
Block* Pass(Real y0, Real y1) { return En_route(Constant, 100, 0, 0, 0, y0, 0, 0, y1, 0); }

}  // namespace

SeizeBlock* Wagon_queue = nullptr;
SeizeBlock* Ingot_queue = nullptr;
Real Slabs_rolled = 0;

void Make_wagon_blocks() {
  Resource& charging = *Terminals[Charging_point]->resource;
  // Each kind of wagon has two sources: one makes a single wagon, the other goes on without limit
  // at random intervals, here 11000 to 15000.
  Block* w1 = Create(Constant, 400, 0, 0, 1);
  Block* w2 = Create(Uniform, 11000, 15000, 0, Never);
  Block* w3 = Assign_picture3d(Panzer_template);
  Block* w4 = Create(Constant, 1, 0, 0, 1);
  Block* w5 = Create(Uniform, 8000, 10000, 0, Never);
  Block* w6 = Assign_picture3d(Flattop_template);
  Block* w7 = Add_attributes(sizeof(Steel_attributes));
  Block* w8 = Seize(*Track, Never, 1);
  Block* w9 = Delay(Constant, 5, 0, 0);
  Block* w10 = Release(*Track);
  Block* w11 = En_route(Constant, 60, 0, 0, 250, -100, 0, 250, 35, 0);
  auto* w12 = new ChargingRequest(*Charging_bay, 100, 1, Charging_point,
                                   new QueueLayout(250, 55, 0, 250, -450, 0));
  // This block gets no successor: Unload_wagon itself sends the wagon on by executing w14.
  Block* w13 = User_procedure(Unload_wagon);
  Block* w14 = Replicate();
  // The wagon takes the charging unit only to give it straight back, so it keeps the bay until it
  // has had its turn there.
  Block* w15 = Seize(charging, 1, 1);
  Block* w16 = Release(charging);
  Block* w17 = Release(*Charging_bay);
  Block* w18 = En_route(Constant, 60, 0, 0, 240, 45, 0, 240, -100, 0);
  Block* w19 = Dispose_picture3d();
  SeizeBlock* w20 = Seize(charging, 10, 2);
  Block* w21 = User_procedure(Make_ingot);
  // A wagon turned away at the full queue takes its picture with it, so that the world stays
  // the same size however long the works run.
  Block* turned_away = Dispose_picture3d();
  w1->Set_next(w3);
  w2->Set_next(w3);
  w3->Set_next(w7);
  w4->Set_next(w6);
  w5->Set_next(w6);
  w6->Set_next(w7);
  w7->Set_next(w8);
  w8->Set_next(w9);
  w9->Set_next(w10);
  w10->Set_next(w11);
  w11->Set_next(w12);
  w12->Set_next(w13);
  w12->Set_alternative(turned_away);
  w14->Set_next(w15);
  w14->Set_alternative(w20);
  w15->Set_next(w16);
  w16->Set_next(w17);
  w17->Set_next(w18);
  w18->Set_next(w19);
  w20->Set_next(w21);
  Unloading = w14;
  Wagon_queue = w12;
  Ingot_queue = w20;
}

void Make_mill_chain() {
  Block* m1 = User_procedure(Lay_ingot);
  Block* m2 = Pass(55, 105);
  Block* m3 = Dispose_picture3d();
  Block* m4 = Assign_picture3d(Rolled_template);
  // Each pass starts at the y where the one before ended (55, 105, 155, 105, 55, 105, 155), so the
  // slab never jumps; the two scalings make it 1.5 * 1.5 = 2.25 times as long.
  Block* m5 = Pass(105, 155);
  Block* m6 = Pass(155, 105);
  Block* m7 = Scale_picture3d(1, 1.5, 1);
  Block* m8 = Pass(105, 55);
  Block* m9 = Pass(55, 105);
  Block* m10 = Scale_picture3d(1, 1.5, 1);
  Block* m11 = Pass(105, 155);
  Block* m12 = Dispose_picture3d();
  Block* m13 = Release(*Mill);
  Block* m14 = User_procedure(Next_ingot);
  Block* chain[] = {m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14};
  for (std::size_t i = 0; i + 1 < std::size(chain); ++i) chain[i]->Set_next(chain[i + 1]);
  Terminals[Mill_point]->block = m1;
}

void Unload_wagon() {
  Entity* wagon = Sim.Current;
  wagon->Picture->Move_to(240, 55, 0);
  for (int i = 0; i < Ingots_per_wagon; ++i) Unloading->Execute(wagon);
}

void Make_ingot() {
  Entity* ingot = Sim.Current;
  Steel_record(ingot).last = false;  // the wagon's copy never set it
  ingot->Picture = new object3d;
  ingot->Picture->Copy(Ingot_template);
  ingot->Picture->changed = true;
  Terminal& charging = *Terminals[Charging_point];
  charging.waiting = ingot;
  charging.destination = Steel_record(ingot).pit;
  // Parked until a crane lifts it. It still holds the unit seized in w20, which keeps the next
  // ingot from overwriting the terminal's waiting and destination.
  ingot->Set_time(Never);
}

void Lay_ingot() {
  Entity* ingot = Sim.Current;
  ingot->Picture->Rotate_x(90);
  // The last ingot frees the crane before rolling; for the others the crane stays claimed until
  // Next_ingot gives it a new route.
  if (Steel_record(ingot).last) Cranes[Steel_record(ingot).crane]->free = true;
}

void Next_ingot() {
  Slabs_rolled += 1;
  const Steel_attributes& record = Steel_record(Sim.Current);
  if (!record.last) Cranes[record.crane]->Set_route(record.pit);
}
