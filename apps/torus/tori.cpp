/*
 * Builds three tori from one model, links each to the one around it and turns them about three
 * different axes. Start_tori_scene comes first, and the Tori it returns is what Turn_tori needs
 * for each step.
 */
#include "apps/torus/tori.h"

#include "geometry/shading.h"
#include "viewer/camera.h"
#include "viewer/world.h"

namespace {

object3d* Load_torus() {
  auto* torus = new object3d;
  torus->Load("torus.3d");
  torus->Set_position(0, 0, 0);
  return torus;
}

}  // namespace

Tori Build_tori() {
  Tori tori;
  tori.outer = Load_torus();
  tori.middle = Load_torus();
  tori.inner = Load_torus();
  // Scaled before linking, so both factors refer to the full model.
  tori.middle->Scale(0.5, 0.5, 0.5);
  tori.middle->Set_colour(2, 1.0);
  tori.inner->Scale(0.3, 0.3, 0.3);
  tori.inner->Set_colour(1, 1.0);
  tori.outer->Add_child(tori.middle);
  tori.middle->Add_child(tori.inner);
  return tori;
}

Tori Start_tori_scene() {
  Start_world();
  Set_ambient(0.5);
  Set_light(0.75, 0, -1, -0.75);
  const Tori tori = Build_tori();
  Set_viewpoint(200, 0, 0, 0, 0, 0);
  Set_view_window(-20, -15, 20, 15);
  Draw_frame();
  return tori;
}

void Turn_tori(const Tori& tori) {
  // Each turn carries the tori inside, so the inner one gets all three.
  tori.outer->Rotate_z_about(10, 0, 0, 0);
  tori.middle->Rotate_y_about(10, 0, 0, 0);
  tori.inner->Rotate_x_about(10, 0, 0, 0);
}
