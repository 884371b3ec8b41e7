#pragma once
// The pointing devices: flying the camera with a mouse or a CyberMan, and the pointer mode in
// which a cross-hair is shown and a left click picks the object under it.
#include <cstdint>

#include "geometry/fixed.h"

// The last mouse position, in the driver's coordinates (0..639, 0..199); on the screen the
// pointer is at (x div 2, trunc(y x 1.2 + 0.5)).
struct Pointer_position {
  int16_t x = 320;
  int16_t y = 100;
};

extern Pointer_position Pointer;
extern bool Pointer_mode;

// The screen pixel of a position in driver coordinates.
struct Screen_point {
  int16_t x, y;
};
Screen_point On_screen(int16_t x, int16_t y);

// The pointer state of a started world: mode off, position (320, 100), the cross-hair cursor in
// hue 6 at full intensity.
void Reset_pointer();

// True when a mouse driver answers its reset.
bool Mouse_present();

// One poll of the device: turns or moves the camera and rebuilds the view when it changed; in
// pointer mode picks instead. Each press of the middle button toggles pointer mode once, however
// long it is held. True when the view changed (never in pointer mode).
bool Mouse_steer();
bool Cyberman_steer();

// Pointer mode on or off; on puts the mouse at the pointer position and forgets the left
// presses made before. Waits 200 ms.
void Toggle_pointer_mode();

// When the left button was pressed since the last poll (held down, a press counts once; presses
// between two polls count as one click), calls the click procedure of the visible object whose
// nearest drawn face lies under the place of the last press, then waits 200 ms.
void Pick_object();

// The cursor's palette colour from a hue (0..15) and intensity (0..1); other values are ignored.
void Set_cursor_colour(uint8_t hue, Real intensity);
