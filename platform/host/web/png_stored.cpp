// Write_png without a compression library, for the web build: the picture's rows go into the
// PNG's data stream as stored (uncompressed) deflate blocks. Any reader decodes the same pixels
// as from the compressed files of the other hosts; only the files are larger.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/png.h"
#include "platform/replacement.h"

namespace {

constexpr std::size_t Largest_stored_block = 65535;

const std::array<uint32_t, 256>& Crc_table() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void Put_32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk: its length, its type, its data and the CRC of the type and the data.
void Put_chunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
  Put_32(out, static_cast<uint32_t>(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = start; i < out.size(); ++i)
    crc = Crc_table()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  Put_32(out, crc ^ 0xFFFFFFFFu);
}

// The zlib stream of `raw`: its header, stored blocks, and the Adler-32 of `raw`.
std::vector<uint8_t> Stored_stream(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  std::size_t at = 0;
  do {
    std::size_t length = std::min(Largest_stored_block, raw.size() - at);
    bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put_32(out, b << 16 | a);
  return out;
}

}  // namespace

bool Write_png(const std::string& path, int width, int height, const uint32_t* pixels,
               std::string& error) {
  // Each row: filter type 0 (none), then red, green and blue of every pixel.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const uint32_t* in = pixels + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      raw.push_back(static_cast<uint8_t>(in[x] >> 16));
      raw.push_back(static_cast<uint8_t>(in[x] >> 8));
      raw.push_back(static_cast<uint8_t>(in[x]));
    }
  }
  std::vector<uint8_t> header;
  Put_32(header, static_cast<uint32_t>(width));
  Put_32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits a channel, RGB, no interlace
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Put_chunk(file, "IHDR", header);
  Put_chunk(file, "IDAT", Stored_stream(raw));
  Put_chunk(file, "IEND", {});

  Replacement replacement;
  if (!replacement.Start(path)) {
    error = std::strerror(replacement.Error());
    return false;
  }
  if (std::fwrite(file.data(), 1, file.size(), replacement.File()) != file.size()) {
    error = std::strerror(errno);
    return false;
  }
  if (!replacement.Finish()) {
    error = std::strerror(replacement.Error());
    return false;
  }
  return true;
}
