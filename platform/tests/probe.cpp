// A small program of the machine itself, for the tests of the hosts: it shows a known picture
// and writes to probe.log, frame by frame, every key, mouse motion, button change and CyberMan
// state it receives. Keys with a meaning: q ends the run, w waits for keys without drawing
// frames, l reads a line, s saves its own picture as probe.png, r starts replacing replaced.txt
// and, half way through, waits for keys without drawing frames, n ends the run by itself 1000
// frames later, m writes the libraries and files it has mapped (/proc/self/maps) to probe.maps.
// With a file probe.text in its folder it first reads a line in text mode, before it shows
// anything.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/harness.h"
#include "platform/host/png.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/ports.h"
#include "platform/scan_out.h"
#include "platform/tests/display_setup.h"
#include "platform/tests/probe_picture.h"
#include "platform/vga.h"

namespace {

void Draw_picture() {
  uint8_t table[256 * 3];
  for (int i = 0; i < 256; ++i) Probe_colour(i, table + i * 3);
  Registers load;
  load.ax = 0x1012;
  load.bx = 0;
  load.cx = 256;
  load.es_dx = table;
  Intr(0x10, load);
  for (int plane = 0; plane < 4; ++plane) {
    Port_out_word(0x3C4, static_cast<uint16_t>((1 << plane) << 8 | 0x02));
    for (int y = 0; y < 240; ++y)
      for (int x = plane; x < 320; x += 4)
        Video_write_byte(static_cast<uint16_t>(y * 80 + x / 4), Probe_pixel(x, y));
  }
}

void Save_picture() {
  Display_format format = Current_display();
  std::vector<uint32_t> pixels(static_cast<std::size_t>(format.width) * format.height);
  Scan_out_rgb(pixels.data());
  std::string error;
  if (!Write_png("probe.png", format.width, format.height, pixels.data(), error)) Halt(5);
}

void Log(const std::string& what) {
  Writeln("frame " + std::to_string(harness::Frames_shown()) + " " + what);
}

void Log_key(char key) { Log("key " + std::to_string(static_cast<uint8_t>(key))); }

uint32_t end_frame = 0;  // after key n: the frame at which the probe ends by itself

void Take_key() {
  char key = Read_key();
  Log_key(key);
  if (key == 'q') Halt(0);
  if (key == 'r') {
    Out_file replaced("replaced.txt", Out_file::Replace_on_close);
    replaced.Writeln("half");
    Log("replacing");
    for (;;) Log_key(Read_key());
  }
  if (key == 'w') {
    for (;;) Log_key(Read_key());
  }
  if (key == 'l') Log("line " + Read_line());
  if (key == 's') {
    Save_picture();
    Log("saved");
  }
  if (key == 'n') end_frame = harness::Frames_shown() + 1000;
  if (key == 'm') {
    std::ifstream maps("/proc/self/maps");
    std::ofstream("probe.maps") << maps.rdbuf();
    Log("mapped");
  }
}

}  // namespace

int main() {
  std::ofstream("probe.started") << "started\n";
  Registers detect;
  detect.ax = 0x53C1;
  uint8_t scratch[16] = {};
  detect.es_dx = scratch;
  Intr(0x33, detect);
  bool cyberman = detect.ax == 1;
  Registers reset;
  Intr(0x33, reset);
  bool mouse = reset.ax == 0xFFFF;
  Assign_output("probe.log");
  if (std::ifstream("probe.text")) Read_line();
  Unchained_mode();
  Draw_picture();
  uint16_t buttons = 0;
  int16_t pad[6] = {};
  for (;;) {
    Flip(0);
    if (end_frame != 0 && harness::Frames_shown() >= end_frame) {
      Log("ended by itself");
      Halt(0);
    }
    while (Key_pressed()) Take_key();
    if (!mouse) continue;
    Registers motion;
    motion.ax = 0x0B;
    Intr(0x33, motion);
    if (motion.cx || motion.dx)
      Log("motion " + std::to_string(static_cast<int16_t>(motion.cx)) + " " +
          std::to_string(static_cast<int16_t>(motion.dx)));
    Registers position;
    position.ax = 3;
    Intr(0x33, position);
    if (position.bx != buttons) {
      buttons = position.bx;
      Log("buttons " + std::to_string(buttons));
    }
    if (cyberman) {
      int16_t words[6];
      Registers read;
      read.ax = 0x5301;
      read.es_dx = words;
      Intr(0x33, read);
      if (!std::equal(words, words + 6, pad)) {
        std::copy(words, words + 6, pad);
        std::string text = "pad";
        for (int16_t w : words) text += " " + std::to_string(w);
        Log(text);
      }
    }
  }
}
