#pragma once
// The torus program's scene: three nested tori, each carried by the one around it.
#include "geometry/object3d.h"

struct Tori {
  object3d* outer = nullptr;
  object3d* middle = nullptr;
  object3d* inner = nullptr;
};

// Loads the three tori from torus.3d, scales and colours the inner two and nests them. The light
// must be set first: loading shades the faces.
Tori Build_tori();

// The program's start: a new world, the light, the tori, the view from 200 along x and the
// first frame.
Tori Start_tori_scene();

// One step of the animation: each torus turns 10 degrees about its own axis through the origin,
// carrying the ones inside it.
void Turn_tori(const Tori& tori);
