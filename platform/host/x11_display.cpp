#include "platform/host/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <string>

#include "platform/host/sdl_library.h"
#include "platform/host/shared_library.h"

namespace {

// Xlib, which SDL's X11 driver has opened already.
constexpr const char* X11_file = "libX11.so.6";

Window watched = 0;
XErrorHandler other_errors = nullptr;
void (*lost_display)(const char* why) = nullptr;

int Connection_lost(Display*) {
  lost_display("the display connection was lost");
  return 0;
}

// A request on the window after another program destroyed it. Other errors are SDL's, as before.
int Error(Display* display, XErrorEvent* error) {
  if (error->resourceid == watched &&
      (error->error_code == BadWindow || error->error_code == BadDrawable))
    lost_display("the window was destroyed");
  return other_errors ? other_errors(display, error) : 0;
}

}  // namespace

void Watch_x11_display(SDL_Window* window, void (*lost)(const char* why)) {
  const char* driver = Sdl().GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  std::string error;
  void* sdl = Open_library(Sdl_file, error);
  void* x11 = Open_library(X11_file, error);
  if (sdl == nullptr || x11 == nullptr) return;
  auto window_info = reinterpret_cast<decltype(&SDL_GetWindowWMInfo)>(
      Library_symbol(sdl, "SDL_GetWindowWMInfo", error));
  auto set_error_handler =
      reinterpret_cast<decltype(&XSetErrorHandler)>(Library_symbol(x11, "XSetErrorHandler", error));
  auto set_io_error_handler = reinterpret_cast<decltype(&XSetIOErrorHandler)>(
      Library_symbol(x11, "XSetIOErrorHandler", error));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window_info || !set_error_handler || !set_io_error_handler || !window_info(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return;
  watched = info.info.x11.window;
  lost_display = lost;
  other_errors = set_error_handler(Error);
  set_io_error_handler(Connection_lost);
}
