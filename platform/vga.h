#pragma once
// The VGA card: 256 KB of video memory in four planes, and the register state the programs set.
// Video memory is reached here the way the CPU reaches segment A000h: byte, word and doubleword
// writes through the sequencer's map mask, byte reads through the graphics controller's read
// map select. The registers are reached through the ports (ports.h).
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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

// The byte lanes of each 4-bit plane mask: bit k of the mask becomes bits 8k..8k+7 (the
// multiply moves bit k to bit 8k without carries, the second fills the byte). A table, since a
// fill writes the map mask for nearly every byte.
inline constexpr std::array<uint32_t, 16> Lanes_of_mask = [] {
  std::array<uint32_t, 16> lanes{};
  for (uint32_t mask = 0; mask < 16; ++mask) {
    lanes[mask] = (mask * 0x00204081u & 0x01010101u) * 0xFFu;
  }
  return lanes;
}();

// Spreads a plane mask over the byte lanes of a memory word; bits 4 to 7 select no plane.
constexpr uint32_t Plane_lanes(uint8_t mask) { return Lanes_of_mask[mask & 0x0Fu]; }

// One byte into the enabled lanes of a memory word.
inline void Write_lanes(uint32_t& word, uint32_t lanes, uint8_t value) {
  word = (word & ~lanes) | (value * 0x01010101u & lanes);
}

inline void Write_chained(uint16_t offset, uint32_t lanes, uint8_t value) {
  Write_lanes(Vga.memory[offset & 0xFFFCu], (0xFFu << ((offset & 3) * 8)) & lanes, value);
}

inline void Video_write_byte(uint16_t offset, uint8_t value) {
  const uint32_t lanes = Vga.write_lanes;
  if (Vga.chain4) return Write_chained(offset, lanes, value);
  Write_lanes(Vga.memory[offset], lanes, value);
}

// Little-endian, as the CPU stores them: the low byte goes to the lower address.
inline void Video_write_word(uint16_t offset, uint16_t value) {
  const uint32_t lanes = Vga.write_lanes;
  const uint16_t next = static_cast<uint16_t>(offset + 1);
  if (Vga.chain4) {
    Write_chained(offset, lanes, static_cast<uint8_t>(value));
    return Write_chained(next, lanes, static_cast<uint8_t>(value >> 8));
  }
  Write_lanes(Vga.memory[offset], lanes, static_cast<uint8_t>(value));
  Write_lanes(Vga.memory[next], lanes, static_cast<uint8_t>(value >> 8));
}

inline void Video_write_dword(uint16_t offset, uint32_t value) {
  const uint32_t lanes = Vga.write_lanes;
  if (Vga.chain4) {
    for (int k = 0; k < 4; ++k)
      Write_chained(static_cast<uint16_t>(offset + k), lanes, static_cast<uint8_t>(value >> 8 * k));
    return;
  }
  for (int k = 0; k < 4; ++k)
    Write_lanes(Vga.memory[static_cast<uint16_t>(offset + k)], lanes,
                static_cast<uint8_t>(value >> 8 * k));
}

// The CPU's string stores (REP STOSW, REP STOSD): `count` copies of a word or doubleword from
// `offset` on. The clear and the inside of every span use them, so the common case (planes
// unchained, no wrap at the end of the 64 KB window) is one tight loop over the memory words.
inline void Video_store_words(uint16_t offset, uint16_t value, uint16_t count) {
  const uint32_t lanes = Vga.write_lanes;
  if (Vga.chain4 || offset + 2u * count > Vga.memory.size()) {
    for (uint16_t i = 0; i < count; ++i)
      Video_write_word(static_cast<uint16_t>(offset + 2 * i), value);
    return;
  }
  uint32_t* words = &Vga.memory[offset];
  const uint8_t low = static_cast<uint8_t>(value), high = static_cast<uint8_t>(value >> 8);
  if (lanes == 0xFFFFFFFFu) {
    // All planes: each word becomes its byte in every lane, so one 64-bit store per word.
    const uint64_t both = (uint64_t{high} << 32 | low) * 0x01010101u;
    for (uint16_t i = 0; i < count; ++i) std::memcpy(&words[2 * i], &both, sizeof both);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    Write_lanes(words[2 * i], lanes, low);
    Write_lanes(words[2 * i + 1], lanes, high);
  }
}

inline void Video_store_dwords(uint16_t offset, uint32_t value, uint16_t count) {
  const uint32_t lanes = Vga.write_lanes;
  if (Vga.chain4 || offset + 4u * count > Vga.memory.size()) {
    for (uint16_t i = 0; i < count; ++i)
      Video_write_dword(static_cast<uint16_t>(offset + 4 * i), value);
    return;
  }
  uint32_t* words = &Vga.memory[offset];
  if (lanes == 0xFFFFFFFFu) {
    // All planes, as for a clear: each byte of the doubleword fills its memory word, so the
    // doubleword is one 16-byte store.
    uint32_t four[4];
    for (int k = 0; k < 4; ++k) four[k] = static_cast<uint8_t>(value >> (8 * k)) * 0x01010101u;
    for (uint16_t i = 0; i < count; ++i) std::memcpy(&words[4 * i], four, sizeof four);
    return;
  }
  for (uint32_t i = 0; i < 4u * count; ++i)
    Write_lanes(words[i], lanes, static_cast<uint8_t>(value >> (8 * (i & 3))));
}

// While the planes are unchained, the four plane bytes of each address sit side by side in plane
// order, so a row of an unchained page is one run of pixel bytes in screen order. A routine that
// writes whole runs of pixels in one colour through the map mask (the fill) may instead write
// them there directly, as its plane-masked stores would leave them, and then leave the map mask
// as those stores would. That holds while the planes are unchained and the sequencer index is at
// the map mask, so that the mask writes would reach it.
inline bool Video_pixels_direct() { return !Vga.chain4 && Vga.sequencer_index == 0x02; }

// The pixel bytes of the planes at `offset`: pixel k of the four is at [k], the next address's
// at [4] to [7].
inline uint8_t* Video_pixel_bytes(uint16_t offset) {
  static_assert(std::endian::native == std::endian::little, "byte lane p is the byte at 4a + p");
  return reinterpret_cast<uint8_t*>(Vga.memory.data()) + 4u * offset;
}

inline uint8_t Video_read_byte(uint16_t offset) {
  if (Vga.chain4) return static_cast<uint8_t>(Vga.memory[offset & 0xFFFCu] >> ((offset & 3) * 8));
  return static_cast<uint8_t>(Vga.memory[offset] >> (Vga.read_plane * 8));
}
