// The host: powers the machine on, plays the input script and decides when a run that nobody
// drives must end. The window, when there is one, shows the pictures and adds the user's input.
#include "platform/host/host.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "platform/host/experiment_run.h"
#include "platform/host/png.h"
#include "platform/host/recording.h"
#include "platform/host/script.h"
#include "platform/host/settings.h"
#include "platform/host/window.h"
#include "platform/machine.h"
#include "platform/regular_file.h"
#include "platform/replacement.h"
#include "platform/scan_out.h"
#include "platform/terminal_text.h"

namespace {

// A headless run ends when this many frames pass after the script's last event, unless the
// script let the program run to its end.
constexpr uint32_t Frames_after_script = 600;

struct Host_state {
  bool in_process = false;  // a test drives the machine: no script, no window, no time limit
  bool window = false;
  bool interrupted = false;
  bool explained = false;  // the host said why the run ends
  std::string script_name;
  Script script;
  std::size_t next = 0;  // the first event not yet played
  uint32_t last_event_frame = 0;
  bool run_to_end = false;  // the script lets the program run until it ends by itself
};

Host_state& State() {
  static Host_state state;
  return state;
}

// The signal that asked the run to end, until the machine acts on it; and how many INT and TERM
// signals have come. The handler always runs on the program's thread (a signal that came to
// another thread is passed on to it), so the only work it can find half done is the work it
// interrupted there.
std::atomic<int> caught_signal{0};
std::atomic<int> signals_received{0};
std::atomic<bool> interrupted_line_written{false};
pthread_t program_thread;

constexpr char Interrupted_line[] = "talon: interrupted\n";

// The first signal only asks for attention. A second one means the user will not wait for the
// run's end (a recording being completed, a program that no longer looks): the process ends
// at once, by that signal, leaving no temporary file of an unfinished replacement behind.
extern "C" void Catch_signal(int number) {
  if (!pthread_equal(pthread_self(), program_thread)) {
    pthread_kill(program_thread, number);
    return;
  }
  int saved_errno = errno;
  if (signals_received.fetch_add(1) == 0) {
    caught_signal.store(number);
    host::attention.fetch_or(host::Signal_caught);
    errno = saved_errno;
    return;
  }
  Remove_temporaries_now();
  if (!interrupted_line_written.exchange(true)) {
    ssize_t written = write(2, Interrupted_line, sizeof Interrupted_line - 1);
    (void)written;  // a standard error that cannot be written leaves nothing more to do
  }
  signal(number, SIG_DFL);
  raise(number);  // delivered as the handler returns
  errno = saved_errno;
}

// INT and TERM come to Catch_signal. A signal the run was started to ignore stays ignored.
void Catch_signals() {
  program_thread = pthread_self();
  for (int number : {SIGINT, SIGTERM}) {
    struct sigaction action {}, old {};
    action.sa_handler = Catch_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read returns at once
    sigaction(number, &action, &old);
    if (old.sa_handler == SIG_IGN) sigaction(number, &old, nullptr);
  }
}

[[noreturn]] void Refuse_script(const std::string& message) {
  std::fprintf(stderr, "talon: script %s: %s\n", State().script_name.c_str(), message.c_str());
  std::exit(2);
}

// A script is a regular file of at most Longest_script bytes: a folder, a device or a pipe
// (which could block the start for ever, or never end) is refused as its open would be.
Script Load_script(const std::string& name) {
  Whole_file file = Read_regular_file(name, Longest_script);
  switch (file.outcome) {
    case Whole_file::Read: break;
    case Whole_file::Not_regular: Refuse_script("not a regular file");
    case Whole_file::Too_long:
      Refuse_script("longer than " + std::to_string(Longest_script) + " bytes");
    case Whole_file::Not_opened:
    case Whole_file::Not_read: Refuse_script(std::strerror(file.error));
  }
  std::string error;
  std::optional<Script> script = Parse_script(file.text, error);
  if (!script) Refuse_script(error);
  return *script;
}

void Shoot(const Script_event& e) {
  // Written whole under another name and renamed: a failed shot leaves an older picture.
  Display_format format = Current_display();
  std::vector<uint32_t> pixels(static_cast<std::size_t>(format.width) * format.height);
  Scan_out_rgb(pixels.data());
  std::string error;
  if (!Write_png(e.text, format.width, format.height, pixels.data(), error))
    host::End_run(4, "the shot " + e.text + " of script line " + std::to_string(e.line) +
                         " could not be written: " + error);
}

void Play(const Script_event& e) {
  switch (e.verb) {
    case Script_event::Keys:
      for (char c : e.text) Keyboard_put(static_cast<uint8_t>(c));
      break;
    case Script_event::Ext:
      Keyboard_put(0);
      Keyboard_put(static_cast<uint8_t>(e.values[0]));
      break;
    case Script_event::Move: Mouse_move(e.values[0], e.values[1]); break;
    case Script_event::Buttons: Mouse_set_buttons(static_cast<uint8_t>(e.values[0])); break;
    case Script_event::Pad: {
      int16_t words[6];
      for (int i = 0; i < 6; ++i) words[i] = static_cast<int16_t>(e.values[i]);
      Mouse_set_pad(words);
      break;
    }
    case Script_event::Shot: Shoot(e); break;
    case Script_event::Run_to_end: State().run_to_end = true; break;
    case Script_event::End:
      host::End_run(0, "the script ends the run (line " + std::to_string(e.line) + ", frame " +
                           std::to_string(Frames_counted()) + ")");
  }
}

void Play_due() {
  Host_state& s = State();
  uint32_t frames = Frames_counted();
  while (s.next < s.script.events.size() && s.script.events[s.next].frame <= frames) {
    s.last_event_frame = frames;
    Play(s.script.events[s.next++]);
  }
}

bool Script_done() { return State().next == State().script.events.size(); }

void Power_on(const Script& script, int rate) {
  Card_power_on();
  Keyboard_power_on();
  Mouse_power_on(script.mouse_driver, script.cyberman);
  Speaker_power_on();
  Beam_power_on(rate);
}

}  // namespace

namespace host {

void Start() {
  const Host_settings& settings = Settings();
  Host_state& s = State();
  Catch_signals();
  s.window = settings.window;
  if (!settings.script.empty()) {
    s.script_name = settings.script;
    s.script = Load_script(settings.script);
  }
  experiment::Start();
  Power_on(s.script, settings.rate);
  std::string error;
  if (s.window && !Window_start(s.script.cyberman, error)) {
    if (settings.window_asked) {
      std::fprintf(stderr, "talon: no window can be opened: %s\n", error.c_str());
      std::exit(2);
    }
    std::fprintf(stderr, "talon: no window can be opened (%s); running headless\n", error.c_str());
    s.window = false;
    if (!settings.rate_asked) Beam_power_on(0);
  }
  recording::Start();
  Play_due();
}

void Retrace() {
  Check_interrupt();
  Host_state& s = State();
  if (s.window) Window_show();
  recording::Retrace();
  Play_due();
  if (!s.window && !s.in_process && !s.run_to_end && Script_done() &&
      Frames_counted() - s.last_event_frame >= Frames_after_script) {
    End_run(3, std::to_string(Frames_after_script) +
                   (s.script_name.empty() ? " frames have passed and no TALON_SCRIPT was given"
                                          : " frames have passed since the script's last event, "
                                            "and no end"));
  }
}

void Idle() {
  Host_state& s = State();
  if (!s.window && Script_done() && Keyboard_empty())
    Input_ended(s.script_name.empty() ? "the program waits for input and no TALON_SCRIPT was given"
                                      : "the program waits for input and the script has no more "
                                        "to give");
  Let_retrace_pass();
}

void Wait(uint16_t milliseconds) {
  Check_interrupt();
  if (State().window) Window_wait(milliseconds);
}

[[noreturn]] void Input_ended(std::string_view why) { End_run(3, why); }

[[noreturn]] void End_run(int exit_code, std::string_view why) {
  std::fprintf(stderr, "talon: %.*s\n", static_cast<int>(why.size()), why.data());
  State().explained = true;
  Halt(exit_code);
}

bool Sleep_until(std::chrono::steady_clock::time_point when, bool until_input) {
  Check_interrupt();
  if (State().window) return Window_sleep_until(when, until_input);
  // A slow beam (TALON_RATE=1) sleeps a second between retraces: Ctrl-C is looked at meanwhile.
  using namespace std::chrono;
  for (auto now = steady_clock::now(); now < when; now = steady_clock::now()) {
    std::this_thread::sleep_until(std::min(when, now + milliseconds(50)));
    Check_interrupt();
  }
  return false;
}

std::atomic<int> attention{0};

void Attend() {
  int reasons = attention.exchange(0);
  if (reasons & Signal_caught) {
    State().interrupted = true;
    Halt(128 + caught_signal.exchange(0));
  }
  if ((reasons & Window_events) && State().window) Window_take_events();
}

int Shut_down(int exit_code) {
  Host_state& s = State();
  if (s.window) Window_close();
  int code = recording::End(exit_code);
  if (code != exit_code) s.explained = true;  // the recording's own line says why
  exit_code = code;
  experiment::End();
  if (s.interrupted) {
    if (!interrupted_line_written.exchange(true)) std::fputs(Interrupted_line, stderr);
    std::fflush(stderr);
    return exit_code;
  }
  std::string line = "talon: exit code " + std::to_string(exit_code);
  std::string log = Output_file_path();
  if (!log.empty()) line += " (messages in " + log + ")";
  // A program's own failure: its last message says why, unless a terminal shows it already.
  std::string message = Last_line_written();
  if (exit_code != 0 && !s.explained && !message.empty() &&
      (!log.empty() || !Standard_output_is_terminal()))
    line += ": " + message;
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  return exit_code;
}

void Power_on_in_process() {
  Host_state& s = State();
  if (s.window) Window_close();
  s = Host_state{};
  s.in_process = true;
  Power_on(s.script, 0);
}

}  // namespace host
