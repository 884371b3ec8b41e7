#include "viewer/display.h"

#include "platform/interrupts.h"
#include "platform/vga.h"

uint16_t Drawing_page_offset = 0;

namespace {

constexpr uint16_t Misc_output_port = 0x3C2;
constexpr uint16_t Crtc_data_port = 0x3D5;
constexpr uint16_t Input_status_port = 0x3DA;
constexpr uint8_t Display_blanked = 0x01;
constexpr uint8_t Vertical_retrace = 0x08;

void Set_bios_mode(uint8_t mode) {
  Registers registers;
  registers.ax = mode;
  Intr(0x10, registers);
}

void Sequencer(uint8_t index, uint8_t value) {
  Port_out_word(Sequencer_port, static_cast<uint16_t>(index | value << 8));
}

void Crtc(uint8_t index, uint8_t value) {
  Port_out_word(Crtc_port, static_cast<uint16_t>(index | value << 8));
}

}  // namespace

void Set_unchained_mode() {
  Set_bios_mode(0x13);
  Sequencer(0x04, 0x06);  // chain-4 and odd/even off: four separate planes
  Sequencer(0x00, 0x01);  // synchronous reset while the clock changes
  // 25 MHz dot clock, sync polarities for 480 lines.
  Port_out(Misc_output_port, 0xE3);
  Sequencer(0x00, 0x03);
  Port_out(Crtc_port, 0x11);
  // Unlock registers 0 to 7.
  Port_out(Crtc_data_port, Port_in(Crtc_data_port) & 0x7F);
  Crtc(0x06, 0x0D);  // vertical total
  Crtc(0x07, 0x3E);  // overflow
  Crtc(0x09, 0x41);  // cell height 2 scan lines
  Crtc(0x10, 0xEA);  // vertical retrace start
  Crtc(0x11, 0xAC);  // vertical retrace end, registers 0 to 7 locked again
  Crtc(0x12, 0xDF);  // vertical display end: 480 scan lines
  Crtc(0x14, 0x00);  // doubleword mode off
  Crtc(0x15, 0xE7);  // vertical blank start
  Crtc(0x16, 0x06);  // vertical blank end
  Crtc(0x17, 0xE3);  // byte mode
  Set_map_mask(0x0F);
  for (uint32_t offset = 0; offset < 0x10000; offset += 2) {
    Video_write_word(static_cast<uint16_t>(offset), 0);
  }
  Drawing_page_offset = 0;
}

void Clear_page() {
  Set_map_mask(0x0F);
  Video_store_dwords(Drawing_page_offset, 0, Page_size / 4);
}

void Show_page(uint16_t offset) {
  while (Port_in(Input_status_port) & Display_blanked) {
  }
  Crtc(0x0D, static_cast<uint8_t>(offset));
  Crtc(0x0C, static_cast<uint8_t>(offset >> 8));
  while (!(Port_in(Input_status_port) & Vertical_retrace)) {
  }
}

void Text_mode() { Set_bios_mode(0x03); }
