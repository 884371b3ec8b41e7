// png_compare [--near] EXPECTED.png ACTUAL.png: exit code 0 when the two pictures have the same
// size and pixels, 1 (with the first difference on standard error) when they differ.
// --near is for a picture that went through lossy compression, perhaps scaled by a whole factor:
// each expected pixel is compared with the middle of its square, and they need only be close:
// the mean difference of each colour channel within one level and 99% of the pixels with every
// channel within 24 levels (edges blur; a wrong colour conversion moves whole faces).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/tests/png_read.h"

namespace {

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

int Near(const Png_picture& expected, const Png_picture& actual) {
  int scale = actual.width / expected.width;
  if (scale < 1 || actual.width != scale * expected.width ||
      actual.height != scale * expected.height) {
    std::fprintf(stderr, "png_compare: %dx%d is not %dx%d scaled by a whole factor\n",
                 actual.width, actual.height, expected.width, expected.height);
    return 1;
  }
  const int shifts[3] = {16, 8, 0};
  long long sums[3] = {};
  std::size_t far = 0;
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    std::size_t x = i % expected.width * scale + scale / 2;
    std::size_t y = i / expected.width * scale + scale / 2;
    uint32_t seen = actual.pixels[y * actual.width + x];
    bool close = true;
    for (int c = 0; c < 3; ++c) {
      int difference = std::abs(Channel(expected.pixels[i], shifts[c]) - Channel(seen, shifts[c]));
      sums[c] += difference;
      close = close && difference <= 24;
    }
    far += !close;
  }
  double count = static_cast<double>(expected.pixels.size());
  const char* names[3] = {"red", "green", "blue"};
  int result = 0;
  for (int c = 0; c < 3; ++c) {
    if (sums[c] / count > 1) {
      std::fprintf(stderr, "png_compare: %s differs by %.2f on average\n", names[c],
                   sums[c] / count);
      result = 1;
    }
  }
  if (far > count * 0.01) {
    std::fprintf(stderr, "png_compare: %zu of %zu pixels differ by more than 24\n", far,
                 expected.pixels.size());
    result = 1;
  }
  return result;
}

int Exact(const Png_picture& expected, const Png_picture& actual) {
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    if ((expected.pixels[i] & 0xFFFFFF) != (actual.pixels[i] & 0xFFFFFF)) {
      std::fprintf(stderr, "png_compare: pixel (%zu, %zu) is %06X, not %06X\n",
                   i % expected.width, i / expected.width, actual.pixels[i] & 0xFFFFFF,
                   expected.pixels[i] & 0xFFFFFF);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool near = argc == 4 && std::strcmp(argv[1], "--near") == 0;
  if (argc != 3 && !near) {
    std::fprintf(stderr, "usage: png_compare [--near] EXPECTED.png ACTUAL.png\n");
    return 2;
  }
  Png_picture expected, actual;
  const char* paths[2] = {argv[argc - 2], argv[argc - 1]};
  for (auto [path, picture] : {std::pair{paths[0], &expected}, std::pair{paths[1], &actual}}) {
    if (!Read_png(path, *picture)) {
      std::fprintf(stderr, "png_compare: cannot read %s\n", path);
      return 2;
    }
  }
  if (near) return Near(expected, actual);
  if (expected.width != actual.width || expected.height != actual.height) {
    std::fprintf(stderr, "png_compare: %dx%d expected, %dx%d found\n", expected.width,
                 expected.height, actual.width, actual.height);
    return 1;
  }
  return Exact(expected, actual);
}
