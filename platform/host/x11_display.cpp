#include "platform/host/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <string>

#include "platform/host/sdl_library.h"
#include "platform/host/shared_library.h"

namespace {

// Xlib, the library that SDL's X11 driver opens after it.
constexpr const char* X11_file = "libX11.so.6";

void* Xlib_symbol(const char* name) {
  std::string error;
  static void* x11 = Open_library(X11_file, error);
  return x11 ? Library_symbol(x11, name, error) : nullptr;
}

void (*lost_display)(const char* why) = nullptr;

int Connection_lost(Display*) {
  lost_display("the display connection was lost");
  return 0;
}

Window watched = 0;
bool destroyed = false;
XErrorHandler other_errors = nullptr;

// A request on the window after it was destroyed: the error is only noted, as the handler runs
// inside Xlib, which SDL may have left half way through its work. Other errors go to the handler
// that was there before, Xlib's own.
//
// The handler is installed before SDL connects, so that SDL's own, which passes every error on to
// the one it found, and which it puts back when it shuts down, both come back here: SDL's second
// connection wakes its waiting thread with a message sent to the window, and one sent just before
// the window is closed meets it destroyed; the error is read only as SDL closes that connection.
int Error(Display* display, XErrorEvent* error) {
  if (error->resourceid == watched &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    destroyed = true;
    return 0;
  }
  return other_errors ? other_errors(display, error) : 0;
}

}  // namespace

bool Shown_through_x11() {
  const char* driver = Sdl().GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

void Watch_x11_connection(void (*lost)(const char* why)) {
  auto set_io_error_handler =
      reinterpret_cast<decltype(&XSetIOErrorHandler)>(Xlib_symbol("XSetIOErrorHandler"));
  auto set_error_handler =
      reinterpret_cast<decltype(&XSetErrorHandler)>(Xlib_symbol("XSetErrorHandler"));
  if (set_io_error_handler == nullptr || set_error_handler == nullptr) return;
  lost_display = lost;
  set_io_error_handler(Connection_lost);
  XErrorHandler before = set_error_handler(Error);
  if (before != Error) other_errors = before;
}

void Watch_x11_window(SDL_Window* window) {
  if (!Shown_through_x11()) return;
  std::string error;
  void* sdl = Open_library(Sdl_file, error);
  if (sdl == nullptr) return;
  auto window_info = reinterpret_cast<decltype(&SDL_GetWindowWMInfo)>(
      Library_symbol(sdl, "SDL_GetWindowWMInfo", error));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window_info || !window_info(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched = info.info.x11.window;
  destroyed = false;
}

bool X11_window_destroyed() { return destroyed; }
