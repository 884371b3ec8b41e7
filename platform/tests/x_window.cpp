// x_window close|destroy WINDOW: what other programs on an X display can do to a window. close
// asks it to close, as a window manager's close button does (the WM_DELETE_WINDOW message);
// destroy destroys it. Exit code 0 once the display has taken the request, 2 for bad arguments.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "close") != 0 && std::strcmp(argv[1], "destroy") != 0)) {
    std::fprintf(stderr, "usage: x_window close|destroy WINDOW\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_window: no display\n");
    return 1;
  }
  Window window = std::strtoul(argv[2], nullptr, 0);
  if (std::strcmp(argv[1], "destroy") == 0) {
    XDestroyWindow(display, window);
  } else {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
