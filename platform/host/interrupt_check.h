#pragma once
// The check that lets Ctrl-C, TERM and a closed window end a run at once, wherever the program
// is busy. A signal handler, or the window's timer while a window is open, only raises a flag;
// the machine looks at it at every input poll, retrace, wait and write, and so do the long loops
// of the layers above (the simulation kernel's cycle), which can run for a long time between
// two of those: the check is a load and a branch.
#include <atomic>

namespace host {

// What asks for the machine's attention at its next check, 0 for nothing.
enum Attention_reason : int {
  Signal_caught = 1,  // INT or TERM: the run ends
  Window_events = 2,  // the window's events are due to be taken in
};
extern std::atomic<int> attention;

// Acts on what asked for attention. An interrupted run ends through Halt with the line
// "talon: interrupted" and exit code 130 or 143, so files being replaced keep their old
// contents; the window's events are taken in, and a closed window ends the run as it always does.
// A second signal before the run has ended ends the process at once, removing the temporary files
// of unfinished replacements first.
void Attend();

inline void Check_interrupt() {
  if (attention.load(std::memory_order_relaxed) != 0) [[unlikely]]
    Attend();
}

}  // namespace host
