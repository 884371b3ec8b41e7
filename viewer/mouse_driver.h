#pragma once
// The mouse driver and its CyberMan extension (int 33h), one call each.
#include <cstdint>

uint16_t Mouse_reset();  // FFFFh when a driver is installed, 0 otherwise
void Show_mouse();
void Hide_mouse();
uint16_t Get_mouse_position(int16_t& x, int16_t& y);  // returns the button state
void Set_mouse_position(int16_t x, int16_t y);
// The current button state (bit 0 left, 1 right, 2 middle); how often `button` was pressed since
// the last call, and where it was last pressed.
uint16_t Get_button_press(uint16_t button, uint16_t& count, int16_t& x, int16_t& y);
void Get_mouse_motion(int16_t& dx, int16_t& dy);  // mickeys since the last call

// The CyberMan's six state words; words 0, 1, 2, 3 and 5 range over -8192..8191.
struct Cyberman_state {
  int16_t words[6] = {};
};
bool Cyberman_present();
void Read_cyberman(Cyberman_state& state);
