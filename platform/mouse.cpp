// The mouse driver (int 33h) with its CyberMan extension. The driver keeps its own picture of the
// mouse: a virtual position in the 640x200 range it uses for the 320x200 mode, motion counters in
// mickeys since they were last read, and for each button how often it was pressed and where.
#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 200;
constexpr int Buttons = 3;

struct Mouse_state {
  bool driver = true;
  bool cyberman = false;
  int x = Width / 2, y = Height / 2;
  int vertical_mickeys = 0;  // left over of the vertical motion: 2 mickeys a point
  int16_t motion_x = 0, motion_y = 0;
  uint8_t buttons = 0;
  uint16_t presses[Buttons] = {};
  int16_t press_x[Buttons] = {}, press_y[Buttons] = {};
  int cursor_level = -1;  // the cursor shows while this is 0; the programs draw their own
  int16_t pad[6] = {};
};

Mouse_state mouse;

int16_t Saturating(int value) {
  return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

void Reset_driver() {
  bool driver = mouse.driver, cyberman = mouse.cyberman;
  uint8_t buttons = mouse.buttons;
  int16_t pad[6];
  std::memcpy(pad, mouse.pad, sizeof pad);
  mouse = Mouse_state{};
  mouse.driver = driver;
  mouse.cyberman = cyberman;
  mouse.buttons = buttons;  // the hardware's buttons stay as they are
  std::memcpy(mouse.pad, pad, sizeof pad);
}

}  // namespace

void Mouse_power_on(bool driver, bool cyberman) {
  mouse = Mouse_state{};
  mouse.driver = driver || cyberman;  // the CyberMan is driven by a mouse driver
  mouse.cyberman = cyberman;
}

void Mouse_move(int dx, int dy) {
  mouse.motion_x = Saturating(mouse.motion_x + dx);
  mouse.motion_y = Saturating(mouse.motion_y + dy);
  mouse.x = std::clamp(mouse.x + dx, 0, Width - 1);
  mouse.vertical_mickeys += dy;
  int points = mouse.vertical_mickeys / 2;
  mouse.vertical_mickeys -= points * 2;
  int y = mouse.y + points;
  mouse.y = std::clamp(y, 0, Height - 1);
  if (y != mouse.y) mouse.vertical_mickeys = 0;  // pushed against the edge: nothing left over
}

void Mouse_set_buttons(uint8_t buttons) {
  buttons &= 0x07;
  for (int b = 0; b < Buttons; ++b) {
    bool pressed = (buttons & (1 << b)) && !(mouse.buttons & (1 << b));
    if (!pressed) continue;
    if (mouse.presses[b] < 0xFFFF) ++mouse.presses[b];
    mouse.press_x[b] = static_cast<int16_t>(mouse.x);
    mouse.press_y[b] = static_cast<int16_t>(mouse.y);
  }
  mouse.buttons = buttons;
}

void Mouse_set_pad(const int16_t words[6]) { std::memcpy(mouse.pad, words, sizeof mouse.pad); }

void Mouse_set_cyberman(bool present) {
  if (mouse.driver) mouse.cyberman = present;
}

void Mouse_driver(Registers& r) {
  if (!mouse.driver) return;  // no driver: the vector returns at once and nothing changes
  Input_poll(false);
  switch (r.ax) {
    case 0x0000:
      Reset_driver();
      r.ax = 0xFFFF;
      r.bx = Buttons;
      break;
    case 0x0001:
      if (mouse.cursor_level < 0) ++mouse.cursor_level;
      break;
    case 0x0002: --mouse.cursor_level; break;
    case 0x0003:
      r.bx = mouse.buttons;
      r.cx = static_cast<uint16_t>(mouse.x);
      r.dx = static_cast<uint16_t>(mouse.y);
      break;
    case 0x0004:
      mouse.x = std::clamp<int>(static_cast<int16_t>(r.cx), 0, Width - 1);
      mouse.y = std::clamp<int>(static_cast<int16_t>(r.dx), 0, Height - 1);
      mouse.vertical_mickeys = 0;
      break;
    case 0x0005: {
      int b = r.bx;
      r.ax = mouse.buttons;
      if (b < 0 || b >= Buttons) {
        r.bx = r.cx = r.dx = 0;
        break;
      }
      r.bx = mouse.presses[b];
      r.cx = static_cast<uint16_t>(mouse.press_x[b]);
      r.dx = static_cast<uint16_t>(mouse.press_y[b]);
      mouse.presses[b] = 0;
      break;
    }
    case 0x000B:
      r.cx = static_cast<uint16_t>(mouse.motion_x);
      r.dx = static_cast<uint16_t>(mouse.motion_y);
      mouse.motion_x = mouse.motion_y = 0;
      break;
    case 0x53C1:
      if (mouse.cyberman) r.ax = 1;
      break;
    case 0x5301:
      if (mouse.cyberman && r.es_dx != nullptr) std::memcpy(r.es_dx, mouse.pad, sizeof mouse.pad);
      break;
    default: break;  // functions this driver does not have leave the registers as they were
  }
}
