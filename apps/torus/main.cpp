// torus: three nested tori, each turning about its own axis and carried by the one around it,
// while the user flies the view with the keypad, a mouse or a CyberMan.
#include "apps/torus/tori.h"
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
  const Tori tori = Build_tori();
  Set_viewpoint(200, 0, 0, 0, 0, 0);
  Set_view_window(-20, -15, 20, 15);
  Draw_frame();

  for (;;) {
    Handle_key();
    if (cyberman) Cyberman_steer();
    if (mouse) Mouse_steer();
    Turn_tori(tori);
    Draw_frame();
  }
}
