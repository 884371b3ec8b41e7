// The plant's scene: the picture templates, the stations and their places, the scenery, the
// carriers and the porter, the level bars and the paint tank.
#include "apps/carline/carline.h"
#include "viewer/world.h"

namespace {

object3d* Loaded(const char* file_name) {
  auto* object = new object3d;
  object->Load(file_name);
  return object;
}

// A copy of box.3d, a cube of side 10, standing on the middle of its bottom face.
object3d* Box_on_floor() {
  object3d* box = Loaded("box.3d");
  box->Set_position(5, 5, 0);
  return box;
}

// A worker standing at (x, y) facing +y.
object3d* Worker(Real x, Real y) {
  object3d* worker = Loaded("worker.3d");
  worker->Set_position(-1, 0, 6);
  worker->Move_to(x, y, 0);
  worker->Rotate_z(90);
  return worker;
}

// A crate on the carrier: Box.3d centred on (x, y, 2.5), child of the carrier, out of sight.
object3d* Carried_crate(object3d* carrier, uint8_t hue, Real sx, Real sy, Real sz, Real x, Real y) {
  object3d* crate = Loaded("Box.3d");
  crate->Set_colour(hue, 1.0);
  crate->Set_position(5, 5, 5);
  crate->Scale(sx, sy, sz);
  carrier->Add_child(crate);
  crate->Move_to(x, y, 2.5);
  crate->Hide();
  return crate;
}

box3d* Level_bar(Real growth) {
  auto* bar = new box3d;
  bar->Init_box(growth);
  return bar;
}

}  // namespace

void Build_scene() {
  Plant_objects& p = Plant;
  p.car1 = Loaded("car1.3d");
  p.car1->Set_position(5.5, 7.5, 0);
  p.car1->Hide();
  p.car2 = Loaded("car2.3d");
  p.car2->Set_position(5.5, 2.5, 0);
  p.car2->Hide();
  p.carbody = Loaded("carbody.3d");
  p.carbody->Set_position(0.725, 1.8, 0);
  p.carbody->Rotate_z(90);
  p.carbody->Hide();
  p.carw1 = Loaded("carw1.3d");
  p.carw1->Set_position(-0.725, -1.5, 0);
  p.carw1->Hide();
  p.carw2 = Loaded("carw2.3d");
  p.carw2->Set_position(-0.725, -1.5, 0);
  p.carw2->Hide();
  p.carwheel = Loaded("carwheel.3d");
  p.carwheel->Set_position(0.725, 1.5, 0);
  p.carwheel->Rotate_z(90);
  p.carwheel->Hide();
  p.crate = Box_on_floor();
  p.crate->Set_colour(5, 1.0);
  p.crate->Scale(0.5, 0.5, 0.5);
  p.crate->Hide();
  p.body_station_head = Loaded("Hex1.3d");
  p.body_station_head->Scale(2, 2, 2);
  p.body_station_head->Rotate_x(-90);
  p.wheel_station_head = Loaded("Hex1.3d");
  p.wheel_station_head->Scale(1.5, 1.5, 1.5);
  p.wheel_station_head->Rotate_x(-90);
  p.arm = Loaded("Arm.3d");
  p.arm->Scale(0.8, 0.8, 0.8);
  p.arm->Rotate_z(90);

  Plant_resources& r = Stations;
  r.body_machine = new Resource(1);
  r.wheel_machine = new Resource(1);
  r.body_station = new Resource3d(1);
  r.body_station->Add_place(90, 155, 40, p.body_station_head, p.body_station_head);
  p.spray = Loaded("spray.3d");
  r.body_station->Set_seize_procedure(Body_stroke);
  r.spray_booth = new Resource3d(1);
  r.spray_booth->Add_place(135, 160, 2.5, nullptr, p.spray);
  r.wheel_gate = new Resource(0);
  r.transfer_arm = new Resource3d(1);
  r.transfer_arm->Add_place(165, 135, -25, p.arm, p.arm);
  r.transfer_arm->Set_seize_procedure(Arm_swing);
  r.wheel_station = new Resource3d(1);
  r.wheel_station->Add_place(115, 115, 40, p.wheel_station_head, p.wheel_station_head);
  r.wheel_station->Set_seize_procedure(Wheel_stroke);
  r.joining_station = new Resource(1);
  r.porter = new Resource(1);

  p.body_machine_base = Box_on_floor();
  p.body_machine_base->Scale(1.7, 1.5, 1);
  p.body_machine_base->Set_colour(10, 1.0);
  p.body_machine_base->Move_to(35, 100, -0.1);
  p.wheel_machine_base = Box_on_floor();
  p.wheel_machine_base->Scale(0.5, 0.7, 0.5);
  p.wheel_machine_base->Set_colour(10, 1.0);
  p.wheel_machine_base->Move_to(85, 80, -0.1);
  p.packing_table = Box_on_floor();
  p.packing_table->Set_colour(12, 1.0);
  p.packing_table->Move_to(200, 115, 0);
  p.far_booth_wall = Box_on_floor();
  p.far_booth_wall->Set_colour(9, 1.0);
  p.far_booth_wall->Scale(0.75, 0.5, 0.5);
  p.far_booth_wall->Move_to(135, 162.5, 0);
  p.near_booth_wall = Box_on_floor();
  p.near_booth_wall->Set_colour(9, 1.0);
  p.near_booth_wall->Scale(0.75, 0.5, 0.5);
  p.near_booth_wall->Move_to(135, 147.5, 0);
  p.body_carrier = Worker(35, -300);
  p.body_carrier->Hide();
  p.body_crate = Carried_crate(p.body_carrier, 0, 1.1, 1.5, 0.5, 35, -291.5);
  p.wheel_carrier = Worker(85, -300);
  p.wheel_carrier->Hide();
  p.wheel_crate = Carried_crate(p.wheel_carrier, 4, 0.15, 0.3, 0.2, 85, -296);
  p.porter_figure = Worker(240, -3.5);
  p.body_stock_bar = Level_bar(0.5);
  p.body_stock_bar->Set_level(0);
  p.wheel_stock_bar = Level_bar(0.5);
  p.wheel_stock_bar->Set_level(0);
  p.paint_bar = Level_bar(1.0);
  p.paint_bar->Set_colour(1, 1.0);

  Tank.level = new StateVariable(10);
  Tank.level->Rate = 0;
  Tank.drain_rate = 0;
  Tank.fill_rate = 0;
  p.paint_bar->Set_level(Tank.level->Value - 1);  // 1 + 1 x level high: the paint level
  p.body_stock_bar->Move_to(35, 15, 0);
  p.wheel_stock_bar->Move_to(85, 15, 0);
  p.paint_bar->Scale(0.5, 0.5, 1);
  p.paint_bar->Move_to(135, 180, 0);
}

// The head goes down 40 units onto the body in 2.5 and back up in the next 2.5.
void Body_stroke(object3d*, object3d* busy) {
  Real now = World_time();
  busy->Timed_translate(0, 0, -40, now, 2.5);
  busy->Timed_translate(0, 0, 40, now + 2.5, 2.5);
}

void Wheel_stroke(object3d*, object3d* busy) {
  Real now = World_time();
  busy->Timed_translate(0, 0, -40, now, 2);
  busy->Timed_translate(0, 0, 40, now + 2, 2);
}

// Half a turn about its column towards the waiting body in 2, and back with it in the next 2.
void Arm_swing(object3d*, object3d* busy) {
  Real now = World_time();
  busy->Timed_rotate_z(180, now, 2);
  busy->Timed_rotate_z(-180, now + 2, 2);
}
