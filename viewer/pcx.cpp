/*
 * Builds a whole PCX image in memory and writes it out in one piece. The header comes first, then
 * each screen row, gathered from the four video planes and run-length encoded on its own, and last
 * the 256 colours read back from the video BIOS.
 */
#include "viewer/pcx.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "viewer/display.h"

namespace {

constexpr size_t Longest_name = 12;
// The count shares its byte with the two marker bits of C0h, which leaves six bits for it.
constexpr int Longest_run = 63;

void Put_word(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

std::string Header() {
  std::string header;
  header += '\x0A';  // manufacturer
  header += '\x05';  // version
  header += '\x01';  // run-length encoded
  header += '\x08';  // bits per pixel
  Put_word(header, 0);
  Put_word(header, 0);
  Put_word(header, Screen_width - 1);
  Put_word(header, Screen_height - 1);
  Put_word(header, Screen_width);
  Put_word(header, Screen_height);
  header.append(48, '\0');  // 16-colour palette
  header += '\0';
  header += '\x01';                // colour planes
  Put_word(header, Screen_width);  // bytes per line
  Put_word(header, 1);             // palette information
  Put_word(header, 1024);
  Put_word(header, 768);
  // The fields above take 74 bytes; zeros fill the fixed 128-byte header.
  header.append(128 - header.size(), '\0');
  return header;
}

// One row as runs of equal bytes; a lone byte below C0h stands for itself.
void Encode_row(const std::array<uint8_t, Screen_width>& pixels, std::string& out) {
  for (size_t start = 0; start < pixels.size();) {
    size_t end = start + 1;
    while (end < pixels.size() && end - start < Longest_run && pixels[end] == pixels[start]) ++end;
    const uint8_t value = pixels[start];
    const size_t length = end - start;
    // A reader takes any byte from C0h up as a count, so a lone C5h must go out as C1h C5h. A run
    // of 100 becomes FFh and E5h, each followed by the value.
    if (length > 1 || value >= 0xC0) out += static_cast<char>(0xC0 + length);
    out += static_cast<char>(value);
    start = end;
  }
}

}  // namespace

void Write_pcx(std::string_view file_name) {
  Out_file file(file_name.substr(0, Longest_name), Out_file::Replace_on_close);
  std::string out = Header();
  std::array<uint8_t, Screen_width> pixels;
  for (int row = 0; row < Screen_height; ++row) {
    const uint16_t row_offset = static_cast<uint16_t>(Drawing_page_offset + row * Bytes_per_row);
    for (int plane = 0; plane < 4; ++plane) {
      Port_out_word(Graphics_port, static_cast<uint16_t>(0x04 | plane << 8));  // read map select
      for (int i = 0; i < Bytes_per_row; ++i) {
        // Neighbouring pixels lie in different planes: pixel 6 is byte 1 of plane 2.
        pixels[static_cast<size_t>(i * 4 + plane)] =
            Video_read_byte(static_cast<uint16_t>(row_offset + i));
      }
    }
    Encode_row(pixels, out);
  }
  // This byte marks the 256-colour palette that ends the file.
  out += '\x0C';
  for (uint16_t entry = 0; entry < 256; ++entry) {
    Registers registers;
    registers.ax = 0x1015;
    registers.bx = entry;
    Intr(0x10, registers);
    // The BIOS returns red in DH, green in CH and blue in CL, 6 bits each; 63 becomes 252.
    out += static_cast<char>((registers.dx >> 8) * 4);
    out += static_cast<char>((registers.cx >> 8) * 4);
    out += static_cast<char>((registers.cx & 0xFF) * 4);
  }
  file.Write(out);
  file.Close();
}
