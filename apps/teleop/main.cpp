// teleop: the user drives a jointed robot arm, a waist that turns on its base and a shoulder and
// an elbow that bend, to pick up a box from the floor, carry it and put it down elsewhere.
#include "apps/teleop/arm.h"
#include "geometry/shading.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "viewer/camera.h"
#include "viewer/pointer.h"
#include "viewer/world.h"

namespace {

// Reads a whole line, so whatever is typed before ENTER is dropped with it.
void Wait_for_enter() {
  Writeln("Press ENTER to continue");
  Read_line();
}

// Writes two pages of instructions and holds each until ENTER. The keys named here are the ones
// Arm_key answers to, so the two must change together.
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
  // The pages are plain text that waits for typed lines, so they come before the world is started.
  Show_pages();

  Start_world();
  Set_ambient(0.5);
  Set_light(0.75, 0, -1, -0.75);
  // Build_arm expects the world started and the light set, which fixes its place here.
  Build_arm();

  Set_viewpoint(600, 5, 25, 0, 0, 0);
  Set_view_window(-20, -15, 20, 15);
  Save_viewpoint();
  Set_key_handler(Arm_key);
  // The loop draws only after a change, so the opening picture is drawn here.
  Draw_frame();

  for (;;) {
    // When the mouse has moved the view, Handle_key is not called in that pass and a waiting key
    // is left for a later one. The loop has no exit of its own; leaving has to happen inside these
    // calls.
    if (Mouse_steer() || Handle_key()) Draw_frame();
  }
}
