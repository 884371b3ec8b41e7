// The process network: the clock process, the two deliveries, the body line, the wheel line with
// the joining and dispatch, the paint watcher and the disposal block, and the user procedures
// that move the carriers, the porter and the parts. The blocks are made chain by chain in a fixed
// order, since each generator draws its first interval when it is made.
#include "apps/carline/carline.h"
#include "viewer/world.h"

namespace {

Block* body_line = nullptr;   // where delivered body blanks start: seizing the body machine
Block* wheel_line = nullptr;  // the same for wheel blanks

// What the plant made, for the run's report: a crate holds eight cars.
constexpr int Cars_per_crate = 8;
Real crates_carried_off = 0;
Real cars_finished = 0;

// The current entity is held at its next block for d time units.
void Hold(Real d) { Sim.Current->Set_time(Sim.Now + d); }

object3d* Picture() { return Sim.Current->Picture; }

// A carrier walks in with its crate, from where it vanished to (x, y), in 30.
void Carrier_in(object3d* carrier, object3d* crate, Real x, Real y) {
  Hold(30);
  carrier->Show();
  crate->Show();
  carrier->Timed_move_to(x, y, 0, World_time(), 30);
}

// A batch of blanks enters its line at once, its stock bar rises by as many, and the crate is
// empty.
void Unload(int count, Block* line, box3d* bar, object3d* crate) {
  for (int i = 0; i < count; ++i) new Entity(Sim.Now, line);
  bar->Set_level(bar->level + count);
  crate->Hide();
}

// It turns about in 3 and walks back out to (x, -300) in 27.
void Carrier_out(object3d* carrier, Real x) {
  Hold(30);
  Real now = World_time();
  carrier->Timed_rotate_z(180, now, 3);
  carrier->Timed_move_to(x, -300, 0, now + 3, 27);
}

// Out of sight, it turns about again for the next delivery.
void Carrier_away(object3d* carrier) {
  carrier->Rotate_z(180);
  carrier->Hide();
}

void Body_carrier_in() { Carrier_in(Plant.body_carrier, Plant.body_crate, 35, -16); }

void Body_carrier_unload() {
  Hold(3);
  int n = 5 + Random_integer(5);
  Unload(n, body_line, Plant.body_stock_bar, Plant.body_crate);
}

void Body_carrier_out() { Carrier_out(Plant.body_carrier, 35); }
void Body_carrier_away() { Carrier_away(Plant.body_carrier); }
void Wheel_carrier_in() { Carrier_in(Plant.wheel_carrier, Plant.wheel_crate, 85, -10); }

void Wheel_carrier_unload() {
  Hold(3);
  int n = 2 * (5 + Random_integer(5));
  Unload(n, wheel_line, Plant.wheel_stock_bar, Plant.wheel_crate);
}

void Wheel_carrier_out() { Carrier_out(Plant.wheel_carrier, 85); }
void Wheel_carrier_away() { Carrier_away(Plant.wheel_carrier); }

void Take_body_blank() { Plant.body_stock_bar->Set_level(Plant.body_stock_bar->level - 1); }
void Take_wheel_blank() { Plant.wheel_stock_bar->Set_level(Plant.wheel_stock_bar->level - 1); }
void Spray_on() { Tank.drain_rate = 0.1; }
void Spray_off() { Tank.drain_rate = 0; }

// Out of the wheel machine along +y, then a quarter turn about (105, 95) to the head of the
// wheel station's line.
void Swing_wheel_part() {
  Hold(10);
  Real now = World_time();
  Picture()->Move_to(85, 80, 0);
  Picture()->Timed_move_to(85, 95, 0, now, 2);
  Picture()->Timed_rotate_z_about(-90, 105, 95, 0, now + 2, 5);
}

// A quarter turn about (240, 40) to the head of the porter's line.
void Swing_crate() {
  Hold(5);
  Picture()->Timed_rotate_z_about(90, 240, 40, 0, World_time(), 5);
}

void Porter_out() {
  crates_carried_off += 1;
  cars_finished += Cars_per_crate;
  Real now = World_time();
  Plant.porter_figure->Timed_rotate_z(180, now, 3);
  Real d = Normal(50, 10, 0);
  Plant.porter_figure->Timed_move_to(240, -1000, 0, now + 3, d);
  Hold(3 + d);
}

void Porter_back() {
  Plant.porter_figure->Rotate_z(180);
  Real d = Normal(50, 10, 0);
  Plant.porter_figure->Timed_move_to(240, -3.5, 0, World_time(), d);
  Hold(d);
}

// The run's report (TALON_REPORT) names every station and counts what left the plant; the booth's
// queue is the bodies waiting to be painted.
void Report_measures(SeizeBlock* booth) {
  const Plant_resources& r = Stations;
  r.body_machine->Set_report_name("Body machine");
  r.wheel_machine->Set_report_name("Wheel machine");
  r.body_station->Set_report_name("Body station");
  r.spray_booth->Set_report_name("Spray booth");
  r.wheel_gate->Set_report_name("Wheel gate");
  r.transfer_arm->Set_report_name("Transfer arm");
  r.wheel_station->Set_report_name("Wheel station");
  r.joining_station->Set_report_name("Joining station");
  r.porter->Set_report_name("Porter");
  crates_carried_off = 0;
  cars_finished = 0;
  Sim.Add_counter(cars_finished, "Cars finished");
  Sim.Add_counter(crates_carried_off, "Crates carried off");
  Sim.Add_measure(booth->count, "Bodies waiting at the booth");
}

// Links a chain: each block's next block is the following one.
void Chain(std::initializer_list<Block*> blocks) {
  Block* previous = nullptr;
  for (Block* block : blocks) {
    if (previous) previous->Set_next(block);
    previous = block;
  }
}

}  // namespace

// One entity, made at 0.1, comes back every 0.1 for ever: time advances in steps of at most 0.1,
// so a frame is drawn at least that often, and the run lasts to its stop time.
void Build_clock_process() {
  CreateBlock* k1 = Create(Constant, 0.1, 0, 0, 1);
  DelayBlock* k2 = Delay(Constant, 0.1, 0, 0);
  k1->Set_next(k2);
  k2->Set_next(k2);
}

void Build_network() {
  const Plant_objects& p = Plant;
  const Plant_resources& r = Stations;

  // Body delivery.
  CreateBlock* c1 = Create(Uniform, 60, 120, 0, 1);
  UserProcedureBlock* c2 = User_procedure(Body_carrier_in);
  UserProcedureBlock* c3 = User_procedure(Body_carrier_unload);
  UserProcedureBlock* c4 = User_procedure(Body_carrier_out);
  UserProcedureBlock* c5 = User_procedure(Body_carrier_away);
  DelayBlock* c6 = Delay(Uniform, 150, 250, 0);

  // Wheel delivery.
  CreateBlock* d1 = Create(Uniform, 0, 60, 0, 1);
  UserProcedureBlock* d2 = User_procedure(Wheel_carrier_in);
  UserProcedureBlock* d3 = User_procedure(Wheel_carrier_unload);
  UserProcedureBlock* d4 = User_procedure(Wheel_carrier_out);
  UserProcedureBlock* d5 = User_procedure(Wheel_carrier_away);
  DelayBlock* d6 = Delay(Uniform, 100, 130, 0);

  // Body line: the body machine turns each blank into three pressed bodies (A7 and A9 send
  // copies on), the body station stamps them into shells, the booth paints them, and the gate
  // lets one through per wheel set waiting, for the arm to carry across.
  SeizeBlock* a1 = Seize(*r.body_machine);
  UserProcedureBlock* a2 = User_procedure(Take_body_blank);
  AssignPictureBlock* a3 = Assign_picture3d(p.car1);
  EnRouteBlock* a4 = En_route(Constant, 5, 0, 0, 35, 37.5, 0, 35, 100, 0);
  DisposePictureBlock* a5 = Dispose_picture3d();
  DelayBlock* a6 = Delay(Constant, 5, 0, 0);
  ReplicateBlock* a7 = Replicate();
  DelayBlock* a8 = Delay(Constant, 5, 0, 0);
  ReplicateBlock* a9 = Replicate();
  DelayBlock* a10 = Delay(Constant, 5, 0, 0);
  ReleaseBlock* a11 = Release(*r.body_machine);
  AssignPictureBlock* a12 = Assign_picture3d(p.car2);
  EnRouteBlock* a13 = En_route(Constant, 5, 0, 0, 35, 100, 0, 35, 155, 0);
  EnRouteBlock* a14 = En_route(Constant, 4, 0, 0, 35, 155, 0, 70, 155, 0);
  SeizeBlock* a15 = Seize3d(*r.body_station, Never, 1, 70, 155, 0, 70, 255, 0);
  EnRouteBlock* a16 = En_route(Constant, 2.5, 0, 0, 70, 155, 0, 90, 155, 0);
  DisposePictureBlock* a17 = Dispose_picture3d();
  AssignPictureBlock* a18 = Assign_picture3d(p.carbody);
  EnRouteBlock* a19 = En_route(Constant, 2.5, 0, 0, 90, 155, 0, 120, 155, 0);
  ReleaseBlock* a20 = Release(*r.body_station);
  SeizeBlock* a21 = Seize3d(*r.spray_booth, Never, 1, 120, 155, 0, 120, 255, 0);
  UserProcedureBlock* a22 = User_procedure(Spray_on);
  EnRouteBlock* a23 = En_route(Constant, 2.5, 0, 0, 120, 155, 0, 135, 155, 0);
  ColourPictureBlock* a24 = Change_picture3d_colour(1, 1.0);
  EnRouteBlock* a25 = En_route(Constant, 5, 0, 0, 135, 155, 0, 165, 155, 0);
  ReleaseBlock* a26 = Release(*r.spray_booth);
  UserProcedureBlock* a27 = User_procedure(Spray_off);
  SeizeBlock* a28 = Seize3d(*r.wheel_gate, Never, 1, 165, 155, 0, 165, 255, 0);
  DecreaseCapacityBlock* a29 = Decrease_capacity(*r.wheel_gate);
  SeizeBlock* a30 = Seize(*r.transfer_arm);
  DelayBlock* a31 = Delay(Constant, 2, 0, 0);
  TranslatePictureBlock* a32 = Translate_picture3d(0, 0, 0.6);
  AttachPictureBlock* a33 = Attach_picture3d(p.arm);
  DelayBlock* a34 = Delay(Constant, 2, 0, 0);
  DetachPictureBlock* a35 = Detach_picture3d(p.arm);
  ReleaseBlock* a36 = Release(*r.transfer_arm);
  ReleaseBlock* a37 = Release(*r.wheel_gate);

  // Wheel line: the wheel machine presses each blank into a wheel part, the wheel station fits
  // its wheels, and the wheel set waits at the joining point for a body; the cars are packed
  // eight to a crate and the porter carries each crate away.
  SeizeBlock* w1 = Seize(*r.wheel_machine);
  UserProcedureBlock* w2 = User_procedure(Take_wheel_blank);
  AssignPictureBlock* w3 = Assign_picture3d(p.carw1);
  EnRouteBlock* w4 = En_route(Constant, 5, 0, 0, 85, 37.5, 0, 85, 80, 0);
  DisposePictureBlock* w5 = Dispose_picture3d();
  DelayBlock* w6 = Delay(Constant, 5, 0, 0);
  AssignPictureBlock* w7 = Assign_picture3d(p.carw2);
  ReleaseBlock* w8 = Release(*r.wheel_machine);
  UserProcedureBlock* w9 = User_procedure(Swing_wheel_part);
  SeizeBlock* w10 = Seize3d(*r.wheel_station, Never, 1, 105, 115, 0, 105, 15, 0);
  EnRouteBlock* w11 = En_route(Constant, 2, 0, 0, 105, 115, 0, 115, 115, 0);
  DisposePictureBlock* w12 = Dispose_picture3d();
  AssignPictureBlock* w13 = Assign_picture3d(p.carwheel);
  EnRouteBlock* w14 = En_route(Constant, 2, 0, 0, 115, 115, 0, 125, 115, 0);
  ReleaseBlock* w15 = Release(*r.wheel_station);
  EnRouteBlock* w16 = En_route(Constant, 5, 0, 0, 125, 115, 0, 150, 115, 0);
  SeizeBlock* w17 = Seize3d(*r.joining_station, Never, 1, 150, 115, 0, 150, 15, 0);
  EnRouteBlock* w18 = En_route(Constant, 5, 0, 0, 150, 115, 0, 165, 115, 0);
  IncreaseCapacityBlock* w19 = Increase_capacity(*r.wheel_gate);
  GroupPictureBlock* w20 = Group_picture3d();
  EnRouteBlock* w21 = En_route(Constant, 2, 0, 0, 165, 115, 0, 180, 115, 0);
  ReleaseBlock* w22 = Release(*r.joining_station);
  EnRouteBlock* w23 = En_route(Constant, 5, 0, 0, 180, 115, 0, 200, 115, 0);
  SplitPictureBlock* w24 = Split_picture3d();
  DisposePictureBlock* w25 = Dispose_picture3d();
  GroupBlock* w26 = Group();
  GroupBlock* w27 = Group();
  GroupBlock* w28 = Group();
  SplitBlock* w29 = Split();
  SplitBlock* w30 = Split();
  SplitBlock* w31 = Split();
  SplitBlock* w32 = Split();
  SplitBlock* w33 = Split();
  SplitBlock* w34 = Split();
  SplitBlock* w35 = Split();
  AssignPictureBlock* w36 = Assign_picture3d(p.crate);
  EnRouteBlock* w37 = En_route(Constant, 5, 0, 0, 200, 115, 0, 200, 40, 0);
  UserProcedureBlock* w38 = User_procedure(Swing_crate);
  SeizeBlock* w39 = Seize3d(*r.porter, Never, 1, 240, 0, 0, 240, 150, 0);
  AttachPictureBlock* w40 = Attach_picture3d(p.porter_figure);
  UserProcedureBlock* w41 = User_procedure(Porter_out);
  DetachPictureBlock* w42 = Detach_picture3d(p.porter_figure);
  DisposePictureBlock* w43 = Dispose_picture3d();
  UserProcedureBlock* w44 = User_procedure(Porter_back);
  ReleaseBlock* w45 = Release(*r.porter);

  // Paint watcher: below 0.8 the booth loses its unit (once the body in it has left), and gets
  // it back once the level has risen through 5.
  CreateBlock* p1 = Create(Constant, 0, 0, 0, 1);
  LevelCrossingBlock* p2 = Level_crossing(Tank.level->Value, Downward, 0.8, 0.1, 2);
  DecreaseCapacityBlock* p3 = Decrease_capacity(*r.spray_booth);
  LevelCrossingBlock* p4 = Level_crossing(Tank.level->Value, Upward, 5, 0.1, 2);
  IncreaseCapacityBlock* p5 = Increase_capacity(*r.spray_booth);

  // Where bodies end once split off their wheel sets.
  DisposePictureBlock* a0 = Dispose_picture3d();

  Chain({a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19,
         a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36,
         a37});
  Chain({w1,  w2,  w3,  w4,  w5,  w6,  w7,  w8,  w9,  w10, w11, w12, w13, w14, w15,
         w16, w17, w18, w19, w20, w21, w22, w23, w24, w25, w26, w27, w28, w29, w30,
         w31, w32, w33, w34, w35, w36, w37, w38, w39, w40, w41, w42, w43, w44, w45});
  Chain({c1, c2, c3, c4, c5, c6});
  Chain({d1, d2, d3, d4, d5, d6});
  Chain({p1, p2, p3, p4, p5});
  a7->Set_alternative(a12);
  a9->Set_alternative(a12);
  w24->Set_alternative(a0);
  a37->Set_next(w20);
  c6->Set_next(c2);
  d6->Set_next(d2);
  p5->Set_next(p1);

  body_line = a1;
  wheel_line = w1;
  Report_measures(a21);
}
