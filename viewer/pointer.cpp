#include "viewer/pointer.h"

#include "geometry/object3d.h"
#include "platform/keyboard.h"
#include "viewer/camera.h"
#include "viewer/cursor.h"
#include "viewer/mouse_driver.h"
#include "viewer/palette.h"

Pointer_position Pointer;
bool Pointer_mode = false;

namespace {

// Button states, compared with the whole state word.
constexpr uint16_t Left_button = 1;
constexpr uint16_t Right_button = 2;
constexpr uint16_t Both_buttons = 3;

// CyberMan words: full deflection either way, and the dead zone of the two analogue axes.
constexpr int16_t Full_plus = 8191;
constexpr int16_t Full_minus = -8192;
constexpr int16_t Dead_zone = 3000;

// The driver's numbers of the buttons, for their press counts.
constexpr uint16_t Left = 0;
constexpr uint16_t Middle = 2;

uint16_t Button_state() {
  uint16_t count;
  int16_t x, y;
  return Get_button_press(Left, count, x, y);
}

// How often the button was pressed since it was last asked: a press counts once however long
// the button is held, and a quick one between two polls is not lost.
uint16_t Presses(uint16_t button) {
  uint16_t count;
  int16_t x, y;
  Get_button_press(button, count, x, y);
  return count;
}

// A whole number of step sizes, with the machine's 32-bit wrap-around.
Fixed Steps(int32_t count) {
  return static_cast<Fixed>(static_cast<uint32_t>(count) * static_cast<uint32_t>(Camera.step));
}

// (count x step size) div divisor, truncating toward zero.
Fixed Step_fraction(int16_t count, int32_t divisor) { return Steps(count) / divisor; }

// Whether (x, y) lies in the smallest screen rectangle round the face's ring.
bool Face_covers(const Face& face, Screen_point p) {
  const Ring_node* node = face.ring;
  if (node == nullptr) return false;
  int16_t x_min = node->vertex->screen_x, x_max = x_min;
  int16_t y_min = node->vertex->screen_y, y_max = y_min;
  for (node = node->next; node != nullptr; node = node->next) {
    const Vertex& v = *node->vertex;
    if (v.screen_x < x_min) x_min = v.screen_x;
    if (v.screen_x > x_max) x_max = v.screen_x;
    if (v.screen_y < y_min) y_min = v.screen_y;
    if (v.screen_y > y_max) y_max = v.screen_y;
  }
  return x_min <= p.x && p.x <= x_max && y_min <= p.y && p.y <= y_max;
}

// An analogue CyberMan word beyond its dead zone moves the eye one step size for every `per`
// units past the zone, by `minus` on the negative side and by `plus` on the positive side.
void Deflect(int16_t word, int32_t per, void (*minus)(Fixed), void (*plus)(Fixed), bool& changed) {
  if (word < -Dead_zone) {
    minus(Steps((-(word + Dead_zone)) / per));
    changed = true;
  } else if (word > Dead_zone) {
    plus(Steps((word - Dead_zone) / per));
    changed = true;
  }
}

void Toggle_on_middle_button() {
  if (Presses(Middle) > 0) Toggle_pointer_mode();
}

}  // namespace

Screen_point On_screen(int16_t x, int16_t y) {
  return {static_cast<int16_t>(x / 2), static_cast<int16_t>(y * 1.2 + 0.5)};
}

void Reset_pointer() {
  Pointer_mode = false;
  Pointer = Pointer_position{};
  Cursor = Cursor_sprite{};
  Cursor.rows = {0x0800, 0x0800, 0x0800, 0x0800, 0xF780, 0x0800, 0x0800, 0x0800, 0x0800};
  Cursor.row_count = 9;
  Cursor.hot_x = 4;
  Cursor.hot_y = 4;
  Set_cursor_colour(6, 1.0);
}

bool Mouse_present() { return Mouse_reset() != 0; }

bool Mouse_steer() {
  bool changed = false;
  if (Pointer_mode) {
    Pick_object();
  } else {
    int16_t mx, my;
    Get_mouse_motion(mx, my);
    if (mx != 0 || my != 0) {
      if (Button_state() != Both_buttons) {
        // Right turns right, away from the user looks up.
        Camera.pan -= mx * 0.1;
        Camera.tilt -= my * 0.1;
      } else {
        // Both buttons held: slide; towards the user lowers the eye.
        if (mx != 0) Move_right(Step_fraction(mx, 100));
        if (my != 0) Move_down(Step_fraction(my, 100));
      }
      changed = true;
    }
    if (Button_state() == Left_button) {
      Move_forward(Camera.step);
      changed = true;
    } else if (Button_state() == Right_button) {
      Move_backward(Camera.step);
      changed = true;
    }
    if (changed) Rebuild_view();
  }
  Toggle_on_middle_button();
  return changed;
}

bool Cyberman_steer() {
  bool changed = false;
  if (Pointer_mode) {
    Pick_object();
  } else {
    Cyberman_state pad;
    Read_cyberman(pad);
    const int16_t* w = pad.words;
    if (w[3] == Full_plus || w[3] == Full_minus) {
      Camera.tilt += w[3] == Full_plus ? 1 : -1;
      changed = true;
    }
    if (w[5] == Full_plus || w[5] == Full_minus) {
      Camera.pan += w[5] == Full_plus ? 1 : -1;
      changed = true;
    }
    Deflect(w[1], 200, Move_forward, Move_backward, changed);
    if (w[2] == Full_plus) {
      Move_up(Camera.step);
      changed = true;
    } else if (w[2] == Full_minus) {
      Move_down(Camera.step);
      changed = true;
    }
    Deflect(w[0], 600, Move_left, Move_right, changed);
    if (changed) Rebuild_view();
  }
  Toggle_on_middle_button();
  return changed;
}

void Toggle_pointer_mode() {
  Pointer_mode = !Pointer_mode;
  if (Pointer_mode) {
    Set_mouse_position(Pointer.x, Pointer.y);
    Presses(Left);  // presses made while flying pick nothing
  }
  Delay(200);
}

void Pick_object() {
  int16_t dx, dy;
  Get_mouse_motion(dx, dy);  // so that leaving pointer mode does not turn the view
  Get_mouse_position(Pointer.x, Pointer.y);
  uint16_t presses;
  int16_t x, y;
  Get_button_press(Left, presses, x, y);
  if (presses == 0) return;
  Screen_point point = On_screen(x, y);

  object3d* best = nullptr;
  Fixed best_key = INT32_MAX;
  for (object3d* object = World_list; object != nullptr; object = object->next) {
    if (!object->visible) continue;
    int16_t x_min, x_max, y_min, y_max;
    object->Screen_extent(x_min, x_max, y_min, y_max);
    if (point.x < x_min || point.x > x_max || point.y < y_min || point.y > y_max) continue;
    Fixed key = INT32_MAX;
    for (const Face* face = object->faces; face != nullptr; face = face->next_in_object) {
      if (face->drawn && face->depth_key < key && Face_covers(*face, point)) key = face->depth_key;
    }
    if (best == nullptr || key < best_key) {
      best = object;
      best_key = key;
    }
  }
  if (best == nullptr) return;
  if (best->click != nullptr) best->click(best);
  Delay(200);
}

void Set_cursor_colour(uint8_t hue, Real intensity) {
  if (Colour_in_range(hue, intensity)) Cursor.colour = Colour_index(hue, intensity);
}
