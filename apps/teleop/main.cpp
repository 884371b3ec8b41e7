// teleop: the user drives a jointed robot arm, a waist that turns on its base and a shoulder and
// an elbow that bend, to pick up a box from the floor, carry it and put it down elsewhere.
#include <cmath>

#include "geometry/object3d.h"
#include "geometry/shading.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "viewer/camera.h"
#include "viewer/pointer.h"
#include "viewer/world.h"

namespace {

object3d* held_box;
object3d* waist;
object3d* shoulder;
object3d* elbow;
object3d* floor_box;
Real waist_angle = 0;

// How close, on every axis, the held box must come to the floor box to grab it.
constexpr Fixed Grab_distance = 2 * Fixed_one;

object3d* Load_model(const char* name) {
  auto* object = new object3d;
  object->Load(name);
  return object;
}

object3d* Small_box(Real x, Real y, Real z) {
  object3d* box = Load_model("box.3d");
  box->Set_position(5, 5, 5);
  box->Scale(0.1, 0.1, 0.1);
  box->Move_to(x, y, z);
  return box;
}

// The joint's axis is horizontal and turns with the waist: turn the joint back by the waist's
// angle about the vertical axis, bend it about its own x-parallel axis, turn it forward again.
void Bend(object3d* joint, Real angle) {
  joint->Rotate_z_about(-waist_angle, 0, 0, 0);
  joint->Rotate_x(angle);
  joint->Rotate_z_about(waist_angle, 0, 0, 0);
}

void Grab() {
  const Point3& h = held_box->reference;
  const Point3& f = floor_box->reference;
  auto near = [](Fixed a, Fixed b) { return std::abs(int64_t{a} - b) < Grab_distance; };
  if (near(h.x, f.x) && near(h.y, f.y) && near(h.z, f.z)) {
    held_box->Add_child(floor_box);
  } else {
    Sound(220);
    Delay(200);
    No_sound();
  }
}

bool Arm_key(char key) {
  switch (key) {
    case 'w': waist->Rotate_z(5); waist_angle += 5; return true;
    case 'W': waist->Rotate_z(-5); waist_angle -= 5; return true;
    case 'a': Bend(shoulder, 5); return true;
    case 'A': Bend(shoulder, -5); return true;
    case 'e': Bend(elbow, 5); return true;
    case 'E': Bend(elbow, -5); return true;
    case 'g': Grab(); return true;
    case 'r': held_box->Remove_child(floor_box); return true;
    default: return false;
  }
}

void Wait_for_enter() {
  Writeln("Press ENTER to continue");
  Read_line();
}

void Show_pages() {
  Writeln("Welcome to the teleoperator demonstration.");
  Writeln();
  Writeln("In this demo you will be controlling a simplified PUMA robot arm.");
  Writeln("You can rotate the arm's waist using 'w' and 'W' (shift w),");
  Writeln("likewise the shoulder and elbow can be controlled using 'a','A','e', and 'E'.");
  Writeln();
  Writeln("The object is to manoevre the small box on the end of the arm near to");
  Writeln("the small box on the floor. Press 'g' to grab the box. If you are too");
  Writeln("far away you will hear a beep. Once the box has been grabbed it can be ");
  Writeln("repositioned using the arm. Press 'r' to release the box.");
  Writeln();
  Writeln("Press 'q' when you've had enough.");
  Writeln();
  Wait_for_enter();

  Writeln("If the graphical picture represented the true enviroment that the robot");
  Writeln("arm was in, and if the orientation of the arm in the picture was governed");
  Writeln("by data coming from the real arm's sensors, then it would be possible to");
  Writeln("to accurately control the arm without needing to be in the same location.");
  Writeln("This aspect of remote control is called Teleoperation. If the computer");
  Writeln("generatated image was an accurate representation of the robot working area");
  Writeln("then this is called Teleprescence.");
  Writeln();
  Writeln("In this second version of the demo, you can also move around the ");
  Writeln("environment using the mouse and keypad as usual.");
  Writeln();
  Wait_for_enter();
}

}  // namespace

int main() {
  Show_pages();

  waist_angle = 0;
  Start_world();
  Set_ambient(0.5);
  Set_light(0.75, 0, -1, -0.75);

  held_box = Small_box(-2.5, 28.3, 17.5);
  object3d* base = Load_model("base.3d");
  waist = Load_model("waist.3d");
  base->Add_child(waist);
  shoulder = Load_model("shoulder.3d");
  waist->Add_child(shoulder);
  elbow = Load_model("elbow.3d");
  shoulder->Add_child(elbow);
  elbow->Add_child(held_box);
  floor_box = Small_box(15, 15, 0.5);

  Set_viewpoint(600, 5, 25, 0, 0, 0);
  Set_view_window(-20, -15, 20, 15);
  Save_viewpoint();
  Set_key_handler(Arm_key);
  Draw_frame();

  for (;;) {
    if (Mouse_steer() || Handle_key()) Draw_frame();
  }
}
