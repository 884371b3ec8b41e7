#pragma once
// The window on an X display. Xlib ends a process whose display connection is lost (the server
// gone, the program's connection cut with xkill) or whose window another program destroyed, with
// a message of its own and exit code 1; watched, either ends the run through the host instead,
// as a closed window does (the recording completed, files being replaced kept).
struct SDL_Window;

// SDL shows its windows through its X11 driver.
bool Shown_through_x11();

// Before SDL connects to an X display (when Xlib is there): from then on, also while no window
// is open yet, a lost connection calls `lost` with "the display connection was lost", from inside
// the SDL call that met it; `lost` ends the run without calling SDL again and does not return.
// Nothing is changed for a display of another kind, which Xlib does not serve.
void Watch_x11_connection(void (*lost)(const char* why));

// The window, once open: the errors of requests on it after it was destroyed (by another program,
// or by the host as it closes the window) are taken, not passed on to Xlib's handler, which ends
// the process; X11_window_destroyed says so when the SDL call that met them has returned.
void Watch_x11_window(SDL_Window* window);
bool X11_window_destroyed();
