// The window host (SDL2): the card's picture in a resizable 4:3 window, the keyboard as DOS keys,
// the mouse as the driver sees it, a game controller as the CyberMan, the speaker as a tone.
#include "platform/host/window.h"


#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/dos.h"
#include "platform/host/controller.h"
#include "platform/host/host.h"
#include "platform/host/sdl_library.h"
#include "platform/host/settings.h"
#include "platform/host/x11_display.h"
#include "platform/machine.h"
#include "platform/scan_out.h"
#include "platform/signals_held.h"

namespace {

// F12 is no key of the programs: it lets the mouse go. A click in the window takes it again.
constexpr SDL_Keycode Release_key = SDLK_F12;
constexpr int Sample_rate = 44100;

struct Window_state {
  bool started = false;
  bool script_cyberman = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0, texture_height = 0;
  Rgb_picture picture;  // the picture the window shows
  bool repaint = true;  // the window must be painted again, changed or not
  bool captured = false;
  uint8_t mouse_buttons = 0, pad_buttons = 0;
  SDL_GameController* controller = nullptr;
  int16_t pad[6] = {};
  SDL_AudioDeviceID audio = 0;
  double phase = 0;  // of the square wave, in periods
  // A keypad key already gave its character; the text event that follows it is dropped.
  char typed_by_keypad = 0;
  bool ending = false;  // the window was closed or lost: its events are no longer taken in
  bool lost = false;    // the display is gone: SDL is not called again
};

Window_state& W() {
  static Window_state state;
  return state;
}

void Play_tone(void*, Uint8* stream, int length) {
  auto* samples = reinterpret_cast<int16_t*>(stream);
  int count = length / 2;
  uint16_t hertz = Speaker_tone();
  double& phase = W().phase;
  for (int i = 0; i < count; ++i) {
    if (hertz == 0) {
      samples[i] = 0;
      continue;
    }
    phase += static_cast<double>(hertz) / Sample_rate;
    phase -= static_cast<int>(phase);
    samples[i] = phase < 0.5 ? 3000 : -3000;
  }
}

void Open_audio() {
  // Without a sound device the speaker is silent.
  if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0 || Sdl().GetNumAudioDevices(0) <= 0) return;
  SDL_AudioSpec want{};
  want.freq = Sample_rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = Play_tone;
  W().audio = Sdl().OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (W().audio != 0) Sdl().PauseAudioDevice(W().audio, 0);
}

void Update_cyberman() { Mouse_set_cyberman(W().script_cyberman || W().controller != nullptr); }

void Open_controller(int index) {
  if (W().controller != nullptr || !Sdl().IsGameController(index)) return;
  W().controller = Sdl().GameControllerOpen(index);
  Update_cyberman();
}

void Close_controller(SDL_JoystickID id) {
  SDL_GameController* c = W().controller;
  if (c == nullptr || Sdl().JoystickInstanceID(Sdl().GameControllerGetJoystick(c)) != id) return;
  Sdl().GameControllerClose(c);
  W().controller = nullptr;
  std::fill(std::begin(W().pad), std::end(W().pad), int16_t{0});
  Mouse_set_pad(W().pad);
  W().pad_buttons = 0;
  Mouse_set_buttons(W().mouse_buttons);
  Update_cyberman();
}

void Read_controller() {
  SDL_GameController* c = W().controller;
  auto axis = [c](SDL_GameControllerAxis a) { return int{Sdl().GameControllerGetAxis(c, a)}; };
  Controller_axes axes{axis(SDL_CONTROLLER_AXIS_LEFTX),       axis(SDL_CONTROLLER_AXIS_LEFTY),
                       axis(SDL_CONTROLLER_AXIS_RIGHTX),      axis(SDL_CONTROLLER_AXIS_RIGHTY),
                       axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)};
  Cyberman_words(axes, W().pad);
  Mouse_set_pad(W().pad);
}

// Buttons A, B and Y are the left, right and middle buttons.
void Read_controller_buttons() {
  SDL_GameController* c = W().controller;
  W().pad_buttons = static_cast<uint8_t>(
      (Sdl().GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A) ? 1 : 0) |
      (Sdl().GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B) ? 2 : 0) |
      (Sdl().GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_Y) ? 4 : 0));
  Mouse_set_buttons(W().mouse_buttons | W().pad_buttons);
}

// While the mouse is captured its motion goes to the driver; let go, its buttons are up.
void Capture(bool on) {
  if (W().window == nullptr) return;
  if (on) {
    W().captured = Sdl().SetRelativeMouseMode(SDL_TRUE) == 0;
    return;
  }
  Sdl().SetRelativeMouseMode(SDL_FALSE);
  W().captured = false;
  W().mouse_buttons = 0;
  Mouse_set_buttons(W().pad_buttons);
}

// The character a keypad key always gives, whatever the state of Num Lock; 0 for other keys.
char Keypad_character(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_0: return '0';
    case SDLK_KP_1: return '1';
    case SDLK_KP_2: return '2';
    case SDLK_KP_3: return '3';
    case SDLK_KP_4: return '4';
    case SDLK_KP_5: return '5';
    case SDLK_KP_6: return '6';
    case SDLK_KP_7: return '7';
    case SDLK_KP_8: return '8';
    case SDLK_KP_9: return '9';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_PERIOD: return '.';
    default: return 0;
  }
}

// Scan codes of the keys that arrive as 0 and then the code.
uint8_t Extended_scan_code(SDL_Keycode key) {
  switch (key) {
    case SDLK_F1: return 0x3B;
    case SDLK_F2: return 0x3C;
    case SDLK_F3: return 0x3D;
    case SDLK_F4: return 0x3E;
    case SDLK_F5: return 0x3F;
    case SDLK_F6: return 0x40;
    case SDLK_F7: return 0x41;
    case SDLK_F8: return 0x42;
    case SDLK_F9: return 0x43;
    case SDLK_F10: return 0x44;
    case SDLK_F11: return 0x85;
    case SDLK_HOME: return 0x47;
    case SDLK_UP: return 0x48;
    case SDLK_PAGEUP: return 0x49;
    case SDLK_LEFT: return 0x4B;
    case SDLK_RIGHT: return 0x4D;
    case SDLK_END: return 0x4F;
    case SDLK_DOWN: return 0x50;
    case SDLK_PAGEDOWN: return 0x51;
    case SDLK_INSERT: return 0x52;
    case SDLK_DELETE: return 0x53;
    default: return 0;
  }
}

void Key_down(const SDL_KeyboardEvent& e) {
  SDL_Keycode key = e.keysym.sym;
  W().typed_by_keypad = 0;
  if (key == Release_key) {
    Capture(false);
    return;
  }
  if (char c = Keypad_character(key)) {
    Keyboard_put(static_cast<uint8_t>(c));
    W().typed_by_keypad = c;
    return;
  }
  if (uint8_t scan = Extended_scan_code(key)) {
    Keyboard_put(0);
    Keyboard_put(scan);
    return;
  }
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: Keyboard_put(13); return;
    case SDLK_ESCAPE: Keyboard_put(27); return;
    case SDLK_BACKSPACE: Keyboard_put(8); return;
    case SDLK_TAB: Keyboard_put(9); return;
    default: break;
  }
  // Ctrl with a letter gives the control character; other characters come as text.
  if ((e.keysym.mod & KMOD_CTRL) && key >= SDLK_a && key <= SDLK_z)
    Keyboard_put(static_cast<uint8_t>(key - SDLK_a + 1));
}

void Text(const char* text) {
  for (const char* p = text; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c == static_cast<unsigned char>(W().typed_by_keypad)) {
      W().typed_by_keypad = 0;
      continue;
    }
    if (c >= 32 && c < 127) Keyboard_put(c);  // beyond ASCII no key of this keyboard
  }
}

uint8_t Button_bit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

[[noreturn]] void Closed() {
  W().ending = true;
  host::End_run(0, "the window was closed");
}

[[noreturn]] void Lost(const char* why) {
  W().ending = true;
  W().lost = true;
  host::End_run(Display_lost_code, why);
}

// While the window is open its events are taken in at least this often, also when the program
// is busy between retraces (a long frame, a long stretch of simulated events): the timer asks for
// the machine's attention, and the machine's next check takes the events in.
constexpr auto Events_period = std::chrono::milliseconds(20);

class Events_timer {
 public:
  void Start() {
    Signals_held held;  // the program's signals are not the timer's
    thread_ = std::thread([this] { Tick(); });
  }
  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard hold(lock_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
    stop_ = false;
  }

 private:
  void Tick() {
    std::unique_lock hold(lock_);
    while (!stopped_.wait_for(hold, Events_period, [this] { return stop_; }))
      host::attention.fetch_or(host::Window_events);
  }
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable stopped_;
  bool stop_ = false;
};

// Never destroyed: a process that ends without closing the window (Xlib's own end of a run whose
// display went away before it was watched, say) would otherwise destroy a running thread.
Events_timer& Timer() {
  static Events_timer* timer = new Events_timer;
  return *timer;
}

// Takes one event in; true when it gave the machine input (a key, mouse motion or a button, the
// controller).
bool Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: Closed();
    case SDL_KEYDOWN: Key_down(e.key); return true;
    case SDL_TEXTINPUT: Text(e.text.text); return true;
    case SDL_MOUSEMOTION:
      if (!W().captured) return false;
      Mouse_move(e.motion.xrel, e.motion.yrel);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (!W().captured) {
        Capture(true);  // the click that takes the mouse is not passed on
        return false;
      }
      W().mouse_buttons |= Button_bit(e.button.button);
      Mouse_set_buttons(W().mouse_buttons | W().pad_buttons);
      return true;
    case SDL_MOUSEBUTTONUP:
      W().mouse_buttons &= static_cast<uint8_t>(~Button_bit(e.button.button));
      Mouse_set_buttons(W().mouse_buttons | W().pad_buttons);
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: Capture(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Capture(false); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: W().repaint = true; break;
        default: break;
      }
      return false;
    case SDL_CONTROLLERDEVICEADDED: Open_controller(e.cdevice.which); return false;
    case SDL_CONTROLLERDEVICEREMOVED: Close_controller(e.cdevice.which); return false;
    case SDL_CONTROLLERAXISMOTION:
      if (!W().controller) return false;
      Read_controller();
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!W().controller) return false;
      Read_controller_buttons();
      return true;
    default: return false;
  }
}

// A window that another program destroyed is seen once the SDL calls that met it have returned.
void Check_window() {
  if (X11_window_destroyed()) Lost("the window was destroyed");
}

bool Pump() {
  bool input = false;
  SDL_Event e;
  while (Sdl().PollEvent(&e)) input |= Handle(e);
  Check_window();
  return input;
}

void Open_window() {
  int scale = Settings().scale;
  Sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // On X the picture is painted by SDL's own software renderer, through Xlib alone: OpenGL's
  // library talks to the display on a connection of its own and crashes the process when the
  // display goes away during one of its calls, where Xlib lets the host end the run. The window
  // is also made once, where a renderer of OpenGL replaces it with a window of its own.
  if (Shown_through_x11()) {
    Sdl().SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  W().window = Sdl().CreateWindow("Talon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                320 * scale, 240 * scale, SDL_WINDOW_RESIZABLE);
  if (W().window) W().renderer = Sdl().CreateRenderer(W().window, -1, 0);
  if (W().renderer == nullptr)
    host::End_run(2, std::string("the window cannot be opened: ") + Sdl().GetError());
  // The picture fills the window at 4:3, bordered as the window's shape requires.
  Sdl().RenderSetLogicalSize(W().renderer, 320 * scale, 240 * scale);
  Sdl().RaiseWindow(W().window);
  Watch_x11_window(W().window);
  Open_audio();
}

void Show_picture() {
  Display_format format = Current_display();
  if (format.width <= 0 || format.height <= 0) return;
  if (format.width != W().texture_width || format.height != W().texture_height) {
    if (W().texture) Sdl().DestroyTexture(W().texture);
    W().texture = Sdl().CreateTexture(W().renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, format.width, format.height);
    W().texture_width = format.width;
    W().texture_height = format.height;
    W().repaint = true;
  }
  if (W().texture == nullptr) return;
  // Painting costs far more than the scan-out: a picture that holds still is painted once.
  if (!W().picture.Update() && !W().repaint) return;
  W().repaint = false;
  Sdl().UpdateTexture(W().texture, nullptr, W().picture.pixels(), format.width * 4);
  Sdl().SetRenderDrawColor(W().renderer, 0, 0, 0, 255);
  Sdl().RenderClear(W().renderer);
  Sdl().RenderCopy(W().renderer, W().texture, nullptr, nullptr);
  Sdl().RenderPresent(W().renderer);
}

}  // namespace

bool Window_start(bool cyberman, std::string& error) {
  if (!Open_sdl(error)) return false;
  W().script_cyberman = cyberman;
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C is the host's, not a closed window
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool has_x11 = x11 != nullptr && *x11 != '\0';
  bool has_wayland = wayland != nullptr && *wayland != '\0';
  // Only drivers that show a picture, and only those whose display is named: SDL would otherwise
  // fall back to its offscreen driver, a window that nobody sees.
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
    std::string drivers = std::string(has_x11 ? "x11," : "") + (has_wayland ? "wayland," : "") +
                          "KMSDRM";
    Sdl().SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  // From SDL's first request to the display on, a lost connection is the host's to end.
  if (has_x11) Watch_x11_connection(Lost);
  bool started = Sdl().Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0;
  const char* driver = started ? Sdl().GetCurrentVideoDriver() : nullptr;
  if (!started || driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
      std::strcmp(driver, "dummy") == 0) {
    if (!has_x11 && !has_wayland)
      error = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    else
      error = std::string("there is no display at ") +
              (has_x11 ? "DISPLAY=" + std::string(x11) : "WAYLAND_DISPLAY=" + std::string(wayland));
    Sdl().Quit();
    return false;
  }
  for (int i = 0; i < Sdl().NumJoysticks(); ++i) Open_controller(i);
  W().started = true;
  Timer().Start();
  return true;
}

void Window_take_events() {
  if (W().started && !W().ending) Pump();
}

void Window_show() {
  if (!W().started) return;
  if (W().window == nullptr && Left_text_mode()) Open_window();
  Pump();
  if (W().window) Show_picture();
  Check_window();
}

bool Window_sleep_until(std::chrono::steady_clock::time_point when, bool until_input) {
  using namespace std::chrono;
  for (;;) {
    host::Check_interrupt();
    auto left = when - steady_clock::now();
    if (left <= steady_clock::duration::zero()) return false;
    // Events wake the wait, in whole milliseconds; the last fraction is slept, and a long wait
    // looks at the interrupt flag every 50 ms.
    auto milliseconds = duration_cast<std::chrono::milliseconds>(left).count();
    if (!W().started || milliseconds == 0) {
      std::this_thread::sleep_for(std::min<steady_clock::duration>(left, 50ms));
      continue;
    }
    SDL_Event e;
    if (Sdl().WaitEventTimeout(&e, static_cast<int>(std::min<long long>(milliseconds, 50)))) {
      bool input = Handle(e) | Pump();
      if (input && until_input) return true;
    }
  }
}

void Window_wait(unsigned milliseconds) {
  Window_sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds),
                     false);
}

void Window_close() {
  if (!W().started) return;
  W().started = false;
  Timer().Stop();
  if (W().lost) {
    W() = Window_state{};
    return;
  }
  // The window first, so that it is gone at once: closing the sound waits for its thread.
  if (W().texture) Sdl().DestroyTexture(W().texture);
  if (W().renderer) Sdl().DestroyRenderer(W().renderer);
  if (W().window) Sdl().DestroyWindow(W().window);
  if (W().audio) Sdl().CloseAudioDevice(W().audio);
  if (W().controller) Sdl().GameControllerClose(W().controller);
  Sdl().Quit();
  W() = Window_state{};
}
