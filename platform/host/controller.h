#pragma once
// A game controller as the CyberMan: how the window's and the page's hosts turn its sticks and
// triggers into the CyberMan's state words.
#include <cstdint>

// A game controller's axes: sticks -32768..32767 (right and down positive), triggers 0..32767.
struct Controller_axes {
  int left_x, left_y, right_x, right_y, trigger_left, trigger_right;
};
// The CyberMan's words from them: the left stick slides (word 0) and moves along the line of
// sight (word 1, forward when pushed); right trigger minus left trigger moves up and down
// (word 2); the right stick tilts (word 3, up when pushed) and pans (word 5, left when pushed
// left). Full deflection gives -8192 or 8191.
void Cyberman_words(const Controller_axes& axes, int16_t words[6]);
