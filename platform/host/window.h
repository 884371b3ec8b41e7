#pragma once
// The window host. Its window opens when the display first leaves text mode; before that the
// terminal is the screen.
#include <chrono>
#include <cstdint>
#include <string>

// The machine is switched on in a window: the display's input and the controllers are set up.
// With `cyberman` the script asked for the CyberMan; a connected game controller also makes one.
// False, with `error` set, when there is no display to open a window on (a driver that shows
// nothing, SDL's offscreen or dummy one, is none).
bool Window_start(bool cyberman, std::string& error);
// A vertical retrace: the picture on screen goes to the window when it changed (or the window
// must be painted again), and the user's input is taken in.
void Window_show();
// Sleeps until `when`, taking in the user's input meanwhile; with `until_input` it wakes as soon
// as input comes, and says so.
bool Window_sleep_until(std::chrono::steady_clock::time_point when, bool until_input);
// Delay: the program waits in real time, the window staying alive.
void Window_wait(unsigned milliseconds);
void Window_close();
// The program is busy between retraces and the window's timer asked for its events: the user's
// input is taken in, and a closed window ends the run.
void Window_take_events();

// The exit code of a run whose window was lost: its display connection (the X server gone, the
// connection cut) or the window itself, destroyed by another program. As a terminal that hangs up
// ends its programs by SIGHUP, the code is that of SIGHUP.
constexpr int Display_lost_code = 128 + 1;

// A game controller's axes as SDL reports them: sticks -32768..32767 (right and down positive),
// triggers 0..32767.
struct Controller_axes {
  int left_x, left_y, right_x, right_y, trigger_left, trigger_right;
};
// The CyberMan's words from them: the left stick slides (word 0) and moves along the line of
// sight (word 1, forward when pushed); right trigger minus left trigger moves up and down
// (word 2); the right stick tilts (word 3, up when pushed) and pans (word 5, left when pushed
// left). Full deflection gives -8192 or 8191.
void Cyberman_words(const Controller_axes& axes, int16_t words[6]);
