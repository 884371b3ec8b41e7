#pragma once
// The unchained 256-colour 320x240 mode with two pages: set-up, clearing, page flipping on the
// vertical retrace, the return to text mode, and the plane masks the drawing routines share.
//
// Pixel (x, y) of a page lives in plane x mod 4 at byte offset page + y x 80 + x div 4.
#include <array>
#include <cstdint>

#include "platform/ports.h"

constexpr int16_t Screen_width = 320;
constexpr int16_t Screen_height = 240;
constexpr uint16_t Bytes_per_row = 80;  // in each plane
constexpr uint16_t Page_size = 19200;   // bytes of one page in each plane
constexpr uint16_t Second_page = Page_size;

// The page the drawing routines write to, 0 or Second_page.
extern uint16_t Drawing_page_offset;

// Bit k of a mask is plane k, the pixel whose x mod 4 is k.
// Left-edge mask: the planes from a span's first pixel on, by its x mod 4.
constexpr std::array<uint8_t, 4> Left_edge_mask = {0x0F, 0x0E, 0x0C, 0x08};
// Right-edge mask: the planes up to a span's last pixel, by its x mod 4.
constexpr std::array<uint8_t, 4> Right_edge_mask = {0x01, 0x03, 0x07, 0x0F};
// A 4-pixel pattern whose bit 3 is the leftmost pixel (font and cursor rows) as a plane mask.
constexpr std::array<uint8_t, 16> Nibble_to_planes = {
    0x00, 0x08, 0x04, 0x0C, 0x02, 0x0A, 0x06, 0x0E, 0x01, 0x09, 0x05, 0x0D, 0x03, 0x0B, 0x07, 0x0F};

// The VGA ports the drawing routines write.
constexpr uint16_t Sequencer_port = 0x3C4;
constexpr uint16_t Sequencer_data_port = 0x3C5;
constexpr uint16_t Graphics_port = 0x3CE;
constexpr uint16_t Crtc_port = 0x3D4;
constexpr uint8_t Map_mask_register = 0x02;

// Selects which planes the following video writes reach (sequencer map mask).
inline void Set_map_mask(uint8_t planes) {
  Port_out_word(Sequencer_port, static_cast<uint16_t>(Map_mask_register | planes << 8));
}

// Selects the map mask register, so that each change of the mask is one write of the data port.
inline void Select_map_mask() { Port_out(Sequencer_port, Map_mask_register); }

// The map mask during a run of writes after Select_map_mask: its data port is written only when
// the mask changes.
class Map_mask {
 public:
  void Set(uint8_t planes) {
    if (planes == planes_) return;
    Port_out(Sequencer_data_port, planes);
    planes_ = planes;
  }

 private:
  int planes_ = -1;  // not known yet
};

// Sets the mode, makes page 0 the drawing page and clears all four planes to colour 0.
void Set_unchained_mode();
// Fills the drawing page with colour 0.
void Clear_page();
// Makes the page at `offset` the displayed one; returns once the vertical retrace that shows it
// has begun, so the other page may be drawn at once.
void Show_page(uint16_t offset);
// Back to the 80x25 text mode.
void Text_mode();
