#include <gtest/gtest.h>

#include "platform/host/controller.h"

namespace {

TEST(Controller, FullDeflectionReachesTheCybermansLimits) {
  struct Case {
    Controller_axes axes;
    int16_t words[6];
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {{-32768, -32768, -32768, -32768, 32767, 0}, {-8192, -8192, -8192, 8191, 0, 8191}},
      {{32767, 32767, 32767, 32767, 0, 32767}, {8191, 8191, 8191, -8192, 0, -8192}},
      // Half way is not the end: tilt, pan and up and down act only at full deflection.
      {{16000, -16000, 0, 16384, 16384, 0}, {4000, -4000, -4096, -4096, 0, 0}},
      // Both triggers held cancel out.
      {{0, 0, 0, 0, 32767, 32767}, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int16_t words[6];
    Cyberman_words(c.axes, words);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(words[i], c.words[i]) << "word " << i << " of case " << (&c - cases);
  }
}

}  // namespace
