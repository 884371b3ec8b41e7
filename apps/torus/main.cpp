// torus: three nested tori, each turning about its own axis and carried by the one around it,
// while the user flies the view with the keypad, a mouse or a CyberMan.
#include "apps/torus/tori.h"
#include "viewer/camera.h"
#include "viewer/mouse_driver.h"
#include "viewer/pointer.h"
#include "viewer/world.h"

int main() {
  bool cyberman = Cyberman_present();
  bool mouse = !cyberman && Mouse_present();

  const Tori tori = Start_tori_scene();

  for (;;) {
    Handle_key();
    if (cyberman) Cyberman_steer();
    if (mouse) Mouse_steer();
    Turn_tori(tori);
    Draw_frame();
  }
}
