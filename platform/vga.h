#pragma once
// The VGA card: 256 KB of video memory in four planes, and the register state the programs set.
// Video memory is reached here the way the CPU reaches segment A000h: byte, word and doubleword
// writes through the sequencer's map mask, byte reads through the graphics controller's read
// map select. The registers are reached through the ports (ports.h).
#include <array>
#include <cstdint>

struct Vga_card {
  // One 32-bit word per plane address: byte lane p of memory[a] is plane p's byte at address a.
  // The four pixels that share an address in an unchained page therefore sit side by side, so a
  // row of the page is a plain run of bytes in memory order.
  std::array<uint32_t, 65536> memory{};

  // Write and read paths, kept in step with the registers by the port writes.
  uint32_t write_lanes = 0xFFFFFFFFu;  // map mask (sequencer 02h) spread over the byte lanes
  uint8_t read_plane = 0;              // read map select (graphics controller 04h)
  bool chain4 = false;                 // sequencer 04h bit 3: address bits 0-1 choose the plane

  uint8_t sequencer_index = 0;
  std::array<uint8_t, 8> sequencer{};
  uint8_t crtc_index = 0;
  std::array<uint8_t, 32> crtc{};
  uint8_t graphics_index = 0;
  std::array<uint8_t, 16> graphics{};
  uint8_t misc_output = 0;

  // Colour table: 256 entries of 6-bit red, green, blue, reached through 3C7h-3C9h: an index
  // port for writing, one for reading, and the data port that takes or gives red, green, blue in
  // turn and then moves to the next entry.
  std::array<std::array<uint8_t, 3>, 256> dac{};
  uint8_t dac_write_index = 0;
  uint8_t dac_read_index = 0;
  uint8_t dac_component = 0;  // 0 red, 1 green, 2 blue: the next one the data port takes or gives
  bool dac_reading = false;   // the last index written was the read index

  // Start address taken from CRTC 0Ch/0Dh at the last vertical retrace: the page on screen.
  uint16_t shown_start = 0;
};

extern Vga_card Vga;

// Spreads a 4-bit plane mask over the byte lanes of a memory word.
constexpr uint32_t Plane_lanes(uint8_t mask) {
  return (mask & 1 ? 0x000000FFu : 0) | (mask & 2 ? 0x0000FF00u : 0) |
         (mask & 4 ? 0x00FF0000u : 0) | (mask & 8 ? 0xFF000000u : 0);
}

inline void Video_write_byte(uint16_t offset, uint8_t value) {
  if (Vga.chain4) {
    uint32_t lane = (0xFFu << ((offset & 3) * 8)) & Vga.write_lanes;
    uint32_t& word = Vga.memory[offset & 0xFFFCu];
    word = (word & ~lane) | (value * 0x01010101u & lane);
    return;
  }
  uint32_t& word = Vga.memory[offset];
  word = (word & ~Vga.write_lanes) | (value * 0x01010101u & Vga.write_lanes);
}

// Little-endian, as the CPU stores them: the low byte goes to the lower address.
inline void Video_write_word(uint16_t offset, uint16_t value) {
  Video_write_byte(offset, static_cast<uint8_t>(value));
  Video_write_byte(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

inline void Video_write_dword(uint16_t offset, uint32_t value) {
  Video_write_word(offset, static_cast<uint16_t>(value));
  Video_write_word(static_cast<uint16_t>(offset + 2), static_cast<uint16_t>(value >> 16));
}

inline uint8_t Video_read_byte(uint16_t offset) {
  if (Vga.chain4) return static_cast<uint8_t>(Vga.memory[offset & 0xFFFCu] >> ((offset & 3) * 8));
  return static_cast<uint8_t>(Vga.memory[offset] >> (Vga.read_plane * 8));
}
