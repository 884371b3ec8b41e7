#pragma once
// The machine as a test drives it: power it on, press keys, move the mouse, move the CyberMan,
// and look at what the card shows. Tests in every layer use it; the headless host plays its
// scripts through it.
#include <cstdint>
#include <string_view>
#include <vector>

namespace harness {

// Back to the state of a machine just switched on: text mode, video memory and colour table
// cleared, keyboard buffer empty, mouse at rest, a mouse driver present and no CyberMan.
void Power_on();
void Set_devices(bool mouse_driver, bool cyberman);

void Type(std::string_view keys);       // characters into the keyboard buffer; '\r' is Enter
void Type_extended(uint8_t scan_code);  // an extended key: 0, then the scan code
void Move_mouse(int dx, int dy);        // mickeys
void Set_buttons(uint8_t buttons);      // bit 0 left, bit 1 right, bit 2 middle
void Set_pad(const int16_t words[6]);   // the CyberMan's six state words

uint32_t Frames_shown();  // vertical retraces since power-on that presented a picture

// The picture on screen, scanned out from the card's registers: palette indices, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};
Picture Screen();

// The speaker: the frequency of the tone it plays, 0 when silent.
uint16_t Speaker_hertz();

}  // namespace harness
