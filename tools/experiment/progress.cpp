/*
 * Writes the progress of the replications to standard error. On a terminal the progress line stays
 * open without a newline, so Say writes over it, the next Show draws it again below, and End moves
 * past it.
 */
#include "tools/experiment/progress.h"

#include <unistd.h>

#include <cstdio>

Progress::Progress(int total, int jobs) : total_(total), jobs_(jobs), terminal_(isatty(2)) {}

void Progress::Show(int done, int running, int failed, double seconds_per_run, bool ended) {
  if (!terminal_ && !ended) return;
  int waiting = total_ - done - failed - running;
  std::string line = "experiment: " + std::to_string(done) + " done, " +
                     std::to_string(running) + " running, " + std::to_string(failed) +
                     " failed, " + std::to_string(waiting) + " to start";
  // A running replication counts as half done: with 4 waiting, 2 running, 2 jobs and 6 s each, 6 *
  // (4 + 1) / 2 gives 15 s.
  if (seconds_per_run > 0 && done + failed < total_) {
    double left = seconds_per_run * (waiting + 0.5 * running) / jobs_;
    line += ", about " + std::to_string(static_cast<long>(left + 0.5)) + " s left";
  }
  // The escape sequence clears the old line, so a shorter one leaves no remains.
  std::fprintf(stderr, terminal_ ? "\r\033[K%s" : "%s\n", line.c_str());
  std::fflush(stderr);
}

void Progress::Say(const std::string& text) {
  std::fprintf(stderr, terminal_ ? "\r\033[K%s\n" : "%s\n", text.c_str());
}

void Progress::End() {
  if (terminal_) std::fprintf(stderr, "\n");
}

std::string Failure_line(const Replication_status& status, const fs::path& folder) {
  return "experiment: replication " + std::to_string(status.replication) +
         " failed with exit code " + std::to_string(status.exit_code) +
         (status.why.empty() ? "" : " (" + status.why + ")") +
         "; its folder is kept: " + Run_folder(folder, status.replication).string();
}
