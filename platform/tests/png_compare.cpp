// png_compare EXPECTED.png ACTUAL.png: exit code 0 when the two pictures have the same size and
// pixels, 1 (with the first difference on standard error) when they differ.
#include <cstdio>

#include "platform/tests/png_read.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png_compare EXPECTED.png ACTUAL.png\n");
    return 2;
  }
  Png_picture expected, actual;
  for (auto [path, picture] : {std::pair{argv[1], &expected}, std::pair{argv[2], &actual}}) {
    if (!Read_png(path, *picture)) {
      std::fprintf(stderr, "png_compare: cannot read %s\n", path);
      return 2;
    }
  }
  if (expected.width != actual.width || expected.height != actual.height) {
    std::fprintf(stderr, "png_compare: %dx%d expected, %dx%d found\n", expected.width,
                 expected.height, actual.width, actual.height);
    return 1;
  }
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
