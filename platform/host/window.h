#pragma once
// The window host. Its window opens when the display first leaves text mode; before that the
// terminal is the screen.
#include <string>

// The machine is switched on in a window: the display's input and the controllers are set up.
// With `cyberman` the script asked for the CyberMan; a connected game controller also makes one.
// False, with `error` set, when there is no display to open a window on.
bool Window_start(bool cyberman, std::string& error);
// A vertical retrace: the picture on screen goes to the window, and the user's input is taken in.
void Window_show();
// Delay: the program waits in real time, the window staying alive.
void Window_wait(unsigned milliseconds);
void Window_close();
