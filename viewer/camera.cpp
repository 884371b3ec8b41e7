/*
 * Keeps the eye position and the pan and tilt angles in one global camera, and turns them into the
 * view matrix and window scaling in View. Keys and the move functions alter the camera alone; the
 * matrix follows only when Rebuild_view runs, which Handle_key does after each key that was used
 * and Set_viewpoint does at once. Keys not handled here go to a replaceable handler, whose answer
 * decides whether the view is rebuilt.
 */
#include "viewer/camera.h"

#include <string>

#include "geometry/view.h"
#include "platform/dos.h"
#include "platform/fatal.h"
#include "platform/keyboard.h"
#include "viewer/display.h"
#include "viewer/pcx.h"
#include "viewer/pointer.h"

Viewpoint Camera;
Viewpoint Saved_view;
int16_t Capture_number = 0;

namespace {

bool No_key(char) { return false; }

Key_handler key_handler = No_key;

// The three terms that a move by `distance` along the line of sight at `tilt` takes off the
// eye (the line of sight points against them).
Point3 Sight_terms(Fixed distance, Real tilt) {
  Fixed cp, sp, ct, st;
  Sin_cos(Tenths_of_degree(Camera.pan), cp, sp);
  Sin_cos(Tenths_of_degree(-tilt), ct, st);
  return {Fixed_mul(distance, Fixed_mul(ct, cp)), Fixed_mul(distance, Fixed_mul(ct, sp)),
          Fixed_mul(distance, st)};
}

// The view's right direction (-sin pan, cos pan, 0) times `distance`.
Point3 Right_terms(Fixed distance) {
  Fixed cp, sp;
  Sin_cos(Tenths_of_degree(Camera.pan), cp, sp);
  return {Fixed_mul(distance, -sp), Fixed_mul(distance, cp), 0};
}

void Add_to_eye(const Point3& d) {
  Camera.eye = {Wrap_add(Camera.eye.x, d.x), Wrap_add(Camera.eye.y, d.y),
                Wrap_add(Camera.eye.z, d.z)};
}

void Take_from_eye(const Point3& d) {
  Camera.eye = {Wrap_sub(Camera.eye.x, d.x), Wrap_sub(Camera.eye.y, d.y),
                Wrap_sub(Camera.eye.z, d.z)};
}

// "pic" + the capture number (at most four characters of it) + ".pcx".
std::string Capture_name(int16_t number) {
  return "pic" + std::to_string(number).substr(0, 4) + ".pcx";
}

// The capture number moves on past the names that are taken, so that a run never overwrites the
// pictures an earlier one left. Beyond 9999 the names repeat, as they are cut, and the number
// stays.
void Take_screenshot() {
  // A local counter does the search, so Capture_number is unchanged when no name up to 9999 is
  // free. With pic0.pcx and pic1.pcx present and the number at 0, pic2.pcx is written and the
  // number ends at 3.
  for (int16_t number = Capture_number; number >= 0 && number <= 9999; ++number) {
    if (!File_exists(Capture_name(number))) {
      Capture_number = number;
      break;
    }
  }
  Write_pcx(Capture_name(Capture_number));
  ++Capture_number;
}

}  // namespace

// At pan 0 and tilt 0 the terms are (distance, 0, 0), so forward lowers x. A caller must run
// Rebuild_view afterwards for the move to show.
void Move_forward(Fixed distance) { Take_from_eye(Sight_terms(distance, Camera.tilt)); }
void Move_backward(Fixed distance) { Add_to_eye(Sight_terms(distance, Camera.tilt)); }
// Up is the line of sight tilted 90 degrees further: at tilt 0 the z term is -distance, and taking
// it off raises the eye.
void Move_up(Fixed distance) { Take_from_eye(Sight_terms(distance, Camera.tilt + 90)); }
void Move_down(Fixed distance) { Add_to_eye(Sight_terms(distance, Camera.tilt + 90)); }
void Move_right(Fixed distance) { Add_to_eye(Right_terms(distance)); }
void Move_left(Fixed distance) { Take_from_eye(Right_terms(distance)); }

void Reset_camera() {
  Camera = Viewpoint{};
  // Resetting the saved view too keeps the s key from bringing back a view from before the reset.
  Saved_view = Camera;
  key_handler = No_key;
  Capture_number = 0;
}

void Set_view_window(Real x_min, Real y_min, Real x_max, Real y_max) {
  Real width = x_max - x_min;
  Real height = y_max - y_min;
  if (width == 0 || height == 0) Fatal_error("Error! - The view window is empty.");
  // Scale and offset take x_min to 0 and x_max to 319; y is flipped, y_min to 239 and y_max to 0.
  // For x from -1 to 1 both scale and offset are 159.5.
  View.x_scale = Real_to_fixed(319 / width);
  View.x_offset = Real_to_fixed(0 - (x_min * 319) / width);
  View.y_scale = Real_to_fixed(-239 / height);
  View.y_offset = Real_to_fixed(239 - (y_min * -239) / height);
}

void Set_viewpoint(Real x, Real y, Real z, Real pan, Real tilt, Real) {
  Camera.eye = {Real_to_fixed(x), Real_to_fixed(y), Real_to_fixed(z)};
  Camera.pan = pan;
  Camera.tilt = tilt;
  Rebuild_view();
}

void Save_viewpoint() { Saved_view = Camera; }

void Build_view_matrix(Fixed x, Fixed y, Fixed z, Real pan, Real tilt, Real) {
  Fixed cp, sp, ct, st;
  Sin_cos(Tenths_of_degree(-pan), cp, sp);
  Sin_cos(Tenths_of_degree(-tilt), ct, st);
  Fixed xc = Fixed_mul(x, cp);
  Fixed ys = Fixed_mul(y, sp);
  // The first three columns are the right, up and sight directions; the last row holds minus the
  // eye's product with each, so the eye lands on the origin.
  Fixed m[16] = {
      sp, Fixed_mul(-cp, st), Fixed_mul(-cp, ct), 0,
      cp, Fixed_mul(sp, st), Fixed_mul(sp, ct), 0,
      0, ct, -st, 0,
      Wrap_sub(Fixed_mul(Wrap_sub(0, x), sp), Fixed_mul(y, cp)),
      Wrap_sub(Wrap_sub(Fixed_mul(xc, st), Fixed_mul(ys, st)), Fixed_mul(z, ct)),
      Wrap_add(Wrap_sub(Fixed_mul(xc, ct), Fixed_mul(ys, ct)), Fixed_mul(z, st)),
      Fixed_one,
  };
  for (int i = 0; i < 16; ++i) View.matrix.m[i] = m[i];
  View.changed = true;
}

void Rebuild_view() {
  Build_view_matrix(Camera.eye.x, Camera.eye.y, Camera.eye.z, Camera.pan, Camera.tilt, 0);
}

bool Handle_key() {
  if (!Key_pressed()) return false;
  char key = Read_key();
  bool used = true;
  switch (key) {
    case '2': Camera.tilt -= 5; break;
    case '8': Camera.tilt += 5; break;
    case '6': Camera.pan -= 5; break;
    case '4': Camera.pan += 5; break;
    case '+': Move_forward(Camera.step); break;
    case '-': Move_backward(Camera.step); break;
    // Shifting as unsigned keeps overflow defined. The step changes by a factor of four, and bits
    // dropped by / do not return: a raw 5 becomes 1, then 4.
    case '*': Camera.step = static_cast<Fixed>(static_cast<uint32_t>(Camera.step) << 2); break;
    case '/': Camera.step = static_cast<Fixed>(static_cast<uint32_t>(Camera.step) >> 2); break;
    // The whole viewpoint is copied, so the step size goes back as well.
    case 's': Camera = Saved_view; break;
    case 'q':
      Text_mode();
      Writeln("Program terminated normally by user");
      Halt(0);
    case 'p': Take_screenshot(); break;
    case 'f': Toggle_pointer_mode(); break;
    default: used = key_handler(key);
  }
  if (used) Rebuild_view();
  return used;
}

// Null becomes No_key, so Handle_key can call the handler unchecked.
void Set_key_handler(Key_handler handler) { key_handler = handler != nullptr ? handler : No_key; }
