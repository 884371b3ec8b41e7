#pragma once
// What the machine asks of its host (the window, the headless player or a test in the same
// process), and how the host is started.
#include <chrono>
#include <cstdint>
#include <string_view>

#include "platform/host/interrupt_check.h"

namespace host {

// Powers the machine on as the host settings say, with the script's devices, and plays what the
// script does before the first frame. A script that cannot be read or understood is refused here,
// with a message naming its line, before the program runs. Called once, before main.
void Start();

// The beam has entered vertical retrace: the host shows the picture, plays the script's events
// that are due and, headless, ends a run that has gone on too long after its script.
void Retrace();

// The program is polling for input that is not there. Lets one retrace pass, so that input can
// come; headless, when no more input will ever come, ends the run.
void Idle();

// The program waits this long (Delay): in real time when the beam is paced, not at all headless.
void Wait(uint16_t milliseconds);

// A paced beam waits for the time of its next retrace; in a window the user's input is taken in
// meanwhile. With `until_input` the wait ends as soon as input comes, and the result says so.
bool Sleep_until(std::chrono::steady_clock::time_point when, bool until_input);

// The program waits for input that cannot come: a line on standard error, then a halt with code 3.
[[noreturn]] void Input_ended(std::string_view why);

// The host ends the run for a reason of its own ("the window was closed"): the line "talon: " +
// `why` on standard error, then Halt. That line explains the end, so the halt line adds no
// message of the program's.
[[noreturn]] void End_run(int exit_code, std::string_view why);

// The end of every run, whatever ends it (Halt calls it, and only Halt): the window closes, the
// recording is completed, and the halt line goes to standard error: "talon: exit code N", the
// log's path once standard output went to a file and, when N is not 0, the program's last line of
// output, which says why. A part of the host that writes files of its own finishes them here; the
// program's unfinished replacements are abandoned after it. Returns the code the process ends
// with: 4 in place of 0 when the recording could not be completed.
int Shut_down(int exit_code);

// Back to a machine just switched on, driven by a test in the same process: no script, no window,
// no pacing.
void Power_on_in_process();

}  // namespace host
