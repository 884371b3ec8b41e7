/*
 * Turns 0xFFRRGGBB pixels into a PNG file through libpng. Write_png holds the Replacement and the
 * row buffer, while Encode makes the libpng calls and is where its errors land. On_error leaves
 * the reason in png_message, which Write_png copies into the caller's string. Finish is called
 * only after a complete encoding, so a failed one never replaces an older file.
 */
#include "platform/host/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/replacement.h"

namespace {

char png_message[200];

// libpng requires that an error handler never returns, hence the jump.
void On_error(png_structp png, png_const_charp message) {
  std::snprintf(png_message, sizeof png_message, "%s", message);
  png_longjmp(png, 1);
}
void On_warning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back to here, so nothing in this frame needs destroying.
bool Encode(std::FILE* file, int width, int height, const uint32_t* pixels, png_byte* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, On_error, On_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    std::snprintf(png_message, sizeof png_message, "out of memory");
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* in = pixels + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      // The shifts drop the top byte: 0xFF123456 is stored as 12, 34, 56 (hexadecimal).
      row[x * 3] = static_cast<png_byte>(in[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(in[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(in[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool Write_png(const std::string& path, int width, int height, const uint32_t* pixels,
               std::string& error) {
  Replacement file;
  if (!file.Start(path)) {
    error = std::strerror(file.Error());
    return false;
  }
  // Allocated here rather than in Encode, where a long jump could skip the vector's destructor.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  if (!Encode(file.File(), width, height, pixels, row.data())) {
    error = png_message;
    return false;
  }
  if (!file.Finish()) {
    error = std::strerror(file.Error());
    return false;
  }
  return true;
}
