/*
 * Passes a test's calls straight to the emulated devices and keeps no state of its own. Power_on
 * also undoes Catch_halts, so a test that wants halts thrown asks again after each power-on.
 */
#include "platform/host/harness.h"

#include "platform/host/host.h"
#include "platform/machine.h"
#include "platform/scan_out.h"

namespace harness {

void Power_on() {
  ::Catch_halts(false);
  host::Power_on_in_process();
}

void Catch_halts() { ::Catch_halts(true); }

void Set_devices(bool mouse_driver, bool cyberman) { Mouse_power_on(mouse_driver, cyberman); }

void Type(std::string_view keys) {
  for (char c : keys) Keyboard_put(c == '\n' ? 13 : static_cast<uint8_t>(c));
}

void Type_extended(uint8_t scan_code) {
  Keyboard_put(0);
  Keyboard_put(scan_code);
}

void Move_mouse(int dx, int dy) { Mouse_move(dx, dy); }
void Set_buttons(uint8_t buttons) { Mouse_set_buttons(buttons); }
void Set_pad(const int16_t words[6]) { Mouse_set_pad(words); }

uint32_t Frames_shown() { return Frames_counted(); }

Picture Screen() {
  Display_format format = Current_display();
  Picture picture;
  picture.width = format.width;
  picture.height = format.height;
  // Scan_out is given no size, so the buffer must first hold one byte per pixel: 720x400 in text
  // mode makes 288000.
  picture.pixels.resize(static_cast<std::size_t>(format.width) * format.height);
  Scan_out(picture.pixels.data());
  return picture;
}

uint16_t Speaker_hertz() { return Speaker_tone(); }

}  // namespace harness
