// The web page's host, in the window host's place: the card's picture on the page's canvas, the
// keyboard as DOS keys, the mouse under pointer lock, a gamepad as the CyberMan, the speaker as a
// tone, and the page's text screen as the terminal (its lines are the program's standard input).
// The program's own loop runs on: the host hands the browser its turn at retraces and waits, so
// that the page stays live and its input comes in (host_imports.js, page.js).
#include <emscripten.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "platform/host/controller.h"
#include "platform/host/settings.h"
#include "platform/host/window.h"
#include "platform/machine.h"
#include "platform/scan_out.h"

// What the page does for the host (host_imports.js). The two that wait hand the browser its turn
// and resume the program when they are done.
extern "C" {
void talon_web_show_picture(const uint32_t* pixels, int width, int height);
void talon_web_show_text();
// Waits this long, the page live meanwhile (no time at all: just its turn); with `until_input` it
// ends as soon as input comes. Tells whether input came.
int talon_web_wait(double milliseconds, int until_input);
// The next line typed on the page's text screen, at most `size` - 1 bytes and a 0; its length.
int talon_web_read_line(char* buffer, int size);
void talon_web_tone(int hertz);
}

namespace {

using Clock = std::chrono::steady_clock;

// Unpaced, the program runs this long between two turns of the browser: long enough that the
// turns (the picture painted, the program's stack unwound and rewound) cost little, short enough
// that the page still answers at once. At 15 ms they took a quarter of the time.
constexpr auto Slice = std::chrono::milliseconds(30);

struct Page_state {
  bool started = false;
  bool script_cyberman = false;
  bool pad_connected = false;
  bool graphics_shown = false;
  bool paced = false;
  Clock::time_point last_turn;  // when the browser last had its turn
  Rgb_picture picture;
  uint8_t mouse_buttons = 0, pad_buttons = 0;
  uint16_t tone = 0;
};

Page_state& P() {
  static Page_state state;
  return state;
}

void Update_cyberman() { Mouse_set_cyberman(P().script_cyberman || P().pad_connected); }

void Update_tone() {
  uint16_t hertz = Speaker_tone();
  if (hertz == P().tone) return;
  P().tone = hertz;
  talon_web_tone(hertz);
}

// The picture on the canvas, painted only when it changed; in text mode the page's text screen.
void Show_picture() {
  if (!Current_display().graphics) {
    if (P().graphics_shown) talon_web_show_text();
    P().graphics_shown = false;
    return;
  }
  bool changed = P().picture.Update();
  if (!changed && P().graphics_shown) return;
  P().graphics_shown = true;
  Display_format format = Current_display();
  talon_web_show_picture(P().picture.pixels(), format.width, format.height);
}

// The browser's turn: for `milliseconds`, or less when `until_input` and input comes.
bool Turn(double milliseconds, bool until_input) {
  Update_tone();
  bool input = talon_web_wait(milliseconds, until_input) != 0;
  P().last_turn = Clock::now();
  return input;
}

// The page's text screen as standard input: a line is asked of the page when the program reads
// one, after what it wrote before (a prompt) has been shown.
class Page_lines : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::fflush(stdout);
    Show_picture();
    int length = talon_web_read_line(line_, sizeof line_ - 1);
    P().last_turn = Clock::now();
    line_[length] = '\n';
    setg(line_, line_, line_ + length + 1);
    return traits_type::to_int_type(*gptr());
  }

 private:
  char line_[1024];
};

Page_lines page_lines;

}  // namespace

bool Window_start(bool cyberman, std::string&) {
  // The usual mask of a program started from a shell: Emscripten's own would give the files the
  // program writes no permissions at all.
  umask(022);
  P().started = true;
  P().script_cyberman = cyberman;
  P().paced = Settings().rate != 0;
  P().last_turn = Clock::now();
  std::cin.rdbuf(&page_lines);
  Update_cyberman();
  return true;
}

void Window_show() {
  if (!P().started) return;
  // Paced, every retrace is shown (the wait for it was the browser's turn); unpaced, the picture
  // of the last retrace before the browser's turn.
  bool turn = Clock::now() - P().last_turn >= Slice;
  if (P().paced || turn) Show_picture();
  if (turn) Turn(0, false);
}

bool Window_sleep_until(Clock::time_point when, bool until_input) {
  for (;;) {
    auto left = std::chrono::duration<double, std::milli>(when - Clock::now()).count();
    if (left <= 0) return false;
    if (Turn(left, until_input) && until_input) return true;
  }
}

void Window_wait(unsigned milliseconds) {
  Window_sleep_until(Clock::now() + std::chrono::milliseconds(milliseconds), false);
}

// Nothing in the page asks for this (it has no timer beside the program): the browser's turns come
// at retraces and waits. Asked, it gives the browser its turn, where input comes in.
void Window_take_events() {
  if (P().started) Turn(0, false);
}

void Window_close() {
  if (!P().started) return;
  Show_picture();
  talon_web_tone(0);
  P() = Page_state{};
}

// The host passes a signal on to the program's thread. The page runs the program on the one
// thread there is, and Emscripten's C library without threads has no pthread_kill: the signal is
// the caller's own.
extern "C" int pthread_kill(pthread_t, int signal) { return raise(signal); }

// What the page gives the machine (page.js), each between two of the program's steps.
extern "C" {

EMSCRIPTEN_KEEPALIVE void talon_web_key(int code) { Keyboard_put(static_cast<uint8_t>(code)); }

EMSCRIPTEN_KEEPALIVE void talon_web_mouse_move(int dx, int dy) { Mouse_move(dx, dy); }

// Bit 0 left, 1 right, 2 middle; all up when the pointer is let go.
EMSCRIPTEN_KEEPALIVE void talon_web_mouse_buttons(int buttons) {
  P().mouse_buttons = static_cast<uint8_t>(buttons);
  Mouse_set_buttons(P().mouse_buttons | P().pad_buttons);
}

EMSCRIPTEN_KEEPALIVE void talon_web_pad_connected(int connected) {
  P().pad_connected = connected != 0;
  if (!P().pad_connected) {
    const int16_t rest[6] = {};
    Mouse_set_pad(rest);
    P().pad_buttons = 0;
    Mouse_set_buttons(P().mouse_buttons);
  }
  Update_cyberman();
}

// A gamepad's sticks and triggers as Controller_axes has them; its buttons A, B and Y are the
// left, right and middle buttons (bits 0, 1 and 2 of `buttons`).
EMSCRIPTEN_KEEPALIVE void talon_web_pad(int left_x, int left_y, int right_x, int right_y,
                                        int trigger_left, int trigger_right, int buttons) {
  int16_t words[6];
  Cyberman_words({left_x, left_y, right_x, right_y, trigger_left, trigger_right}, words);
  Mouse_set_pad(words);
  P().pad_buttons = static_cast<uint8_t>(buttons);
  Mouse_set_buttons(P().mouse_buttons | P().pad_buttons);
}

// The BIOS font, which the page's text screen is drawn with.
EMSCRIPTEN_KEEPALIVE const uint8_t* talon_web_font() { return Font_8x8.data(); }

EMSCRIPTEN_KEEPALIVE unsigned talon_web_frames() { return Frames_counted(); }

}  // extern "C"
