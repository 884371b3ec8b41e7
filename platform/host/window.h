#pragma once
// The window host: an SDL window (window.cpp), or in the web build the page's canvas
// (web/web_host.cpp). Its window opens when the display first leaves text mode; before that the
// terminal is the screen.
#include <chrono>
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
