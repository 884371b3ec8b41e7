#include "apps/teleop/arm.h"

#include <cstdint>
#include <cstdlib>

#include "platform/keyboard.h"
#include "platform/speaker.h"

Arm Robot;

namespace {

// How close, on every axis, the held box must come to the floor box to grab it.
constexpr Fixed Grab_distance = 2 * Fixed_one;

object3d* Load_model(const char* name) {
  auto* object = new object3d;
  object->Load(name);
  return object;
}

// A tenth of the model box, centred on (x, y, z).
object3d* Small_box(Real x, Real y, Real z) {
  object3d* box = Load_model("box.3d");
  box->Set_position(5, 5, 5);
  box->Scale(0.1, 0.1, 0.1);
  box->Move_to(x, y, z);
  return box;
}

// The object model turns only about axes parallel to the world's: turn the joint back by the
// waist's angle about the vertical axis, bend it about its own x-parallel axis, turn it forward
// again.
void Bend(object3d* joint, Real angle) {
  joint->Rotate_z_about(-Robot.waist_angle, 0, 0, 0);
  joint->Rotate_x(angle);
  joint->Rotate_z_about(Robot.waist_angle, 0, 0, 0);
}

void Turn_waist(Real angle) {
  Robot.waist->Rotate_z(angle);
  Robot.waist_angle += angle;
}

bool Near(Fixed a, Fixed b) { return std::llabs(int64_t{a} - b) < Grab_distance; }

void Grab() {
  const Point3& h = Robot.held_box->reference;
  const Point3& f = Robot.floor_box->reference;
  if (Near(h.x, f.x) && Near(h.y, f.y) && Near(h.z, f.z)) {
    Robot.held_box->Add_child(Robot.floor_box);
  } else {
    Sound(220);
    Delay(200);
    No_sound();
  }
}

}  // namespace

void Build_arm() {
  Robot = Arm{};
  Robot.held_box = Small_box(-2.5, 28.3, 17.5);
  Robot.base = Load_model("base.3d");
  Robot.waist = Load_model("waist.3d");
  Robot.base->Add_child(Robot.waist);
  Robot.shoulder = Load_model("shoulder.3d");
  Robot.waist->Add_child(Robot.shoulder);
  Robot.elbow = Load_model("elbow.3d");
  Robot.shoulder->Add_child(Robot.elbow);
  Robot.elbow->Add_child(Robot.held_box);
  Robot.floor_box = Small_box(15, 15, 0.5);
}

bool Arm_key(char key) {
  switch (key) {
    case 'w': Turn_waist(5); return true;
    case 'W': Turn_waist(-5); return true;
    case 'a': Bend(Robot.shoulder, 5); return true;
    case 'A': Bend(Robot.shoulder, -5); return true;
    case 'e': Bend(Robot.elbow, 5); return true;
    case 'E': Bend(Robot.elbow, -5); return true;
    case 'g': Grab(); return true;
    case 'r': Robot.held_box->Remove_child(Robot.floor_box); return true;
    default: return false;
  }
}
