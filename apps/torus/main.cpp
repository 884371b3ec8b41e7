// torus: three nested tori, each turning about its own axis and carried by the one around it,
// while the user flies the view with the keypad, a mouse or a CyberMan.
#include "geometry/object3d.h"
#include "geometry/shading.h"
#include "viewer/camera.h"
#include "viewer/mouse_driver.h"
#include "viewer/pointer.h"
#include "viewer/world.h"

int main() {
  bool cyberman = Cyberman_present();
  bool mouse = !cyberman && Mouse_present();

  Start_world();
  Set_ambient(0.5);
  Set_light(0.75, 0, -1, -0.75);

  auto* outer = new object3d;
  outer->Load("torus.3d");
  outer->Set_position(0, 0, 0);
  auto* middle = new object3d;
  middle->Load("torus.3d");
  middle->Set_position(0, 0, 0);
  auto* inner = new object3d;
  inner->Load("torus.3d");
  inner->Set_position(0, 0, 0);

  middle->Scale(0.5, 0.5, 0.5);
  middle->Set_colour(2, 1.0);
  inner->Scale(0.3, 0.3, 0.3);
  inner->Set_colour(1, 1.0);
  outer->Add_child(middle);
  middle->Add_child(inner);

  Set_viewpoint(200, 0, 0, 0, 0, 0);
  Set_view_window(-20, -15, 20, 15);
  Draw_frame();

  for (;;) {
    Handle_key();
    if (cyberman) Cyberman_steer();
    if (mouse) Mouse_steer();
    outer->Rotate_z_about(10, 0, 0, 0);
    middle->Rotate_y_about(10, 0, 0, 0);
    inner->Rotate_x_about(10, 0, 0, 0);
    Draw_frame();
  }
}
