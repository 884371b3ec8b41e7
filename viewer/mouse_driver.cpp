/*
 * Wraps the DOS mouse driver: each function loads registers, raises interrupt 0x33 and unpacks
 * what comes back, keeping no state here.
 */
#include "viewer/mouse_driver.h"

#include "platform/interrupts.h"

namespace {

Registers Mouse(uint16_t function) {
  Registers r;
  r.ax = function;
  Intr(0x33, r);
  return r;
}

}  // namespace

uint16_t Mouse_reset() { return Mouse(0).ax; }

void Show_mouse() { Mouse(1); }

// The driver counts hides against shows, so two hides need two shows before the cursor reappears.
void Hide_mouse() { Mouse(2); }

uint16_t Get_mouse_position(int16_t& x, int16_t& y) {
  Registers r = Mouse(3);
  x = static_cast<int16_t>(r.cx);
  y = static_cast<int16_t>(r.dx);
  return r.bx;
}

void Set_mouse_position(int16_t x, int16_t y) {
  Registers r;
  r.ax = 4;
  r.cx = static_cast<uint16_t>(x);
  r.dx = static_cast<uint16_t>(y);
  Intr(0x33, r);
}

// The call also clears the driver's press count for that button.
uint16_t Get_button_press(uint16_t button, uint16_t& count, int16_t& x, int16_t& y) {
  Registers r;
  r.ax = 5;
  r.bx = button;
  Intr(0x33, r);
  count = r.bx;
  x = static_cast<int16_t>(r.cx);
  y = static_cast<int16_t>(r.dx);
  return r.ax;
}

// Movement since the previous call, in mickeys rather than pixels; reading zeroes it.
void Get_mouse_motion(int16_t& dx, int16_t& dy) {
  Registers r = Mouse(0x0B);
  dx = static_cast<int16_t>(r.cx);
  dy = static_cast<int16_t>(r.dx);
}

bool Cyberman_present() {
  uint8_t scratch[16] = {};
  Registers r;
  r.ax = 0x53C1;
  // Only ax is read afterwards; the buffer's contents are dropped.
  r.es_dx = scratch;
  Intr(0x33, r);
  return r.ax == 1;
}

void Read_cyberman(Cyberman_state& state) {
  Registers r;
  r.ax = 0x5301;
  r.es_dx = state.words;
  Intr(0x33, r);
}
