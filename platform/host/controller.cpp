/*
 * Clamps each axis or trigger difference to 16 bits, then shifts it down to a quarter.
 */
#include "platform/host/controller.h"

#include <algorithm>

namespace {

// The axes run over -32768..32767; the CyberMan's words over -8192..8191.
int16_t Word(int axis) { return static_cast<int16_t>(std::clamp(axis, -32768, 32767) >> 2); }

}  // namespace

void Cyberman_words(const Controller_axes& axes, int16_t words[6]) {
  words[0] = Word(axes.left_x);
  words[1] = Word(axes.left_y);
  words[2] = Word(axes.trigger_right - axes.trigger_left);
  // Negating -32768 gives 32768, which Word clamps to 32767 and shifts to 8191.
  words[3] = Word(-axes.right_y);
  words[4] = 0;
  words[5] = Word(-axes.right_x);
}
