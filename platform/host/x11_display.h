#pragma once
// The window on an X display. Xlib ends a process whose display connection is lost (the server
// gone, the program's connection cut with xkill) or whose window another program destroyed, with
// a message of its own and exit code 1; watched, either ends the run through the host instead,
// as a closed window does (the recording completed, files being replaced kept).
struct SDL_Window;

// When `window` is shown through SDL's X11 driver, a lost connection or the window destroyed
// calls `lost` with the reason ("the display connection was lost", "the window was destroyed"),
// from inside the SDL call that met it; `lost` ends the run without calling SDL again and does not return.
void Watch_x11_display(SDL_Window* window, void (*lost)(const char* why));
