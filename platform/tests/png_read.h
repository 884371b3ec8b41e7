#pragma once
// Reads a PNG file as 0xFFRRGGBB pixels, for comparing pictures in tests.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct Png_picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// False when the file is missing or is no PNG.
inline bool Read_png(const std::string& path, Png_picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // in memory, on a little-endian machine: 0xAARRGGBB
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  bool read = png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return read;
}
