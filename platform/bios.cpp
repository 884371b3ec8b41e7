// The BIOS video services: set mode, the colour table, the font address.
#include <algorithm>

#include "platform/machine.h"
#include "platform/vga.h"

namespace {

struct Register_value {
  uint8_t index, value;
};

// The registers that decide what the card shows, with the values each mode needs. Every value
// follows from the register's meaning (comments); the rest of the card keeps what it had.
struct Mode_registers {
  uint8_t misc_output;
  Register_value sequencer[4];
  Register_value crtc[10];
  Register_value graphics[3];
};

// 80x25 text: 80 characters of 9 dots (720 dots, 28 MHz clock), 400 scan lines (display end
// 399: 8Fh plus bit 8 in the overflow), 16 scan lines per character row, rows 80 bytes apart
// (offset 40 words), word addressing; planes 0 and 1 (characters and attributes) written.
constexpr Mode_registers Text_80x25 = {
    0x67,  // colour I/O at 3Dxh, RAM on, 28 MHz, sync polarities for 400 lines
    {{0x01, 0x00}, {0x02, 0x03}, {0x03, 0x00}, {0x04, 0x02}},
    {{0x11, 0x80}, {0x01, 0x4F}, {0x07, 0x02}, {0x09, 0x0F}, {0x12, 0x8F}, {0x13, 0x28},
     {0x14, 0x00}, {0x17, 0xA3}, {0x0C, 0x00}, {0x0D, 0x00}},
    {{0x04, 0x00}, {0x05, 0x10}, {0x06, 0x0E}},  // odd/even, text at B800h
};

// 320x200 in 256 colours: 80 character clocks of four pixels, 400 scan lines shown two by two
// (cell height 2), doubleword addressing with chain-4, so CPU byte n is pixel n; rows 320 bytes
// apart (offset 40 doublewords); all four planes written.
constexpr Mode_registers Graphics_320x200 = {
    0x63,  // colour I/O at 3Dxh, RAM on, 25 MHz, sync polarities for 400 lines
    {{0x01, 0x01}, {0x02, 0x0F}, {0x03, 0x00}, {0x04, 0x0E}},
    {{0x11, 0x80}, {0x01, 0x4F}, {0x07, 0x02}, {0x09, 0x41}, {0x12, 0x8F}, {0x13, 0x28},
     {0x14, 0x40}, {0x17, 0xA3}, {0x0C, 0x00}, {0x0D, 0x00}},
    {{0x04, 0x00}, {0x05, 0x40}, {0x06, 0x05}},  // 256-colour shifting, graphics at A000h
};

void Load(const Mode_registers& mode) {
  Vga.misc_output = mode.misc_output;
  for (auto [index, value] : mode.sequencer) Vga.sequencer[index] = value;
  // Written past the protect bit: the BIOS programs the whole controller.
  for (auto [index, value] : mode.crtc) Vga.crtc[index] = value;
  for (auto [index, value] : mode.graphics) Vga.graphics[index] = value;
  Vga.write_lanes = Plane_lanes(Vga.sequencer[0x02]);
  Vga.chain4 = (Vga.sequencer[0x04] & 0x08) != 0;
  Vga.read_plane = Vga.graphics[0x04] & 0x03;
  Vga.shown_start = 0;
  Vga.memory.fill(0);
  Note_display_mode();
}

}  // namespace

void Set_video_mode(uint8_t mode) {
  if (mode == 0x03) Load(Text_80x25);
  if (mode == 0x13) Load(Graphics_320x200);
}

void Card_power_on() {
  Vga = Vga_card{};
  Set_video_mode(0x03);
}

void Bios_video(Registers& r) {
  uint8_t ah = static_cast<uint8_t>(r.ax >> 8);
  if (ah == 0x00) {
    Set_video_mode(static_cast<uint8_t>(r.ax));
  } else if (r.ax == 0x1012) {
    // Block of colour-table entries BX.. from red, green, blue triples; the table ends at 255.
    const auto* table = static_cast<const uint8_t*>(r.es_dx);
    if (table == nullptr) return;
    int count = std::min<int>(r.cx, 256 - std::min<int>(r.bx, 256));
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c) Vga.dac[r.bx + i][c] = table[i * 3 + c] & 0x3F;
  } else if (r.ax == 0x1015) {
    const auto& entry = Vga.dac[r.bx & 0xFF];
    r.dx = static_cast<uint16_t>((r.dx & 0x00FF) | entry[0] << 8);
    r.cx = static_cast<uint16_t>(entry[1] << 8 | entry[2]);
  } else if (r.ax == 0x1130 && (r.bx >> 8) == 0x03) {
    r.es_bp = Font_8x8.data();
    r.cx = 8;  // bytes per character
  }
}
