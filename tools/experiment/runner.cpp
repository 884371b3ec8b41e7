#include "tools/experiment/runner.h"

#include <signal.h>

#include <string>

#include "tools/experiment/progress.h"
#include "tools/experiment/running.h"

Run_outcome Run_replications(const Experiment_plan& plan, const fs::path& folder, int first,
                             int last, int jobs) {
  // The runner takes INT, TERM and the ends of its replications as they come, one at a time.
  sigset_t watched, before;
  sigemptyset(&watched);
  for (int number : {SIGINT, SIGTERM, SIGCHLD}) sigaddset(&watched, number);
  sigprocmask(SIG_BLOCK, &watched, &before);

  Run_outcome outcome;
  Replications_here here;
  int next = first, done = 0, failed = 0;
  double total_seconds = 0;
  Progress progress(last - first + 1, jobs);
  auto mean = [&] { return done + failed ? total_seconds / (done + failed) : 0.0; };

  while (here.Running() > 0 || (next <= last && outcome.signal == 0)) {
    while (outcome.signal == 0 && next <= last && here.Running() < jobs) {
      std::string error;
      if (!here.Start(plan, folder, next, error)) {
        progress.Say("experiment: replication " + std::to_string(next) +
                     " cannot be started: " + error);
        ++failed;
      }
      ++next;
    }
    progress.Show(done, here.Running(), failed, mean(), false);
    if (here.Running() == 0) continue;

    timespec second{1, 0};
    int number = sigtimedwait(&watched, nullptr, &second);
    if (number == SIGINT || number == SIGTERM) {
      if (outcome.signal == 0) outcome.signal = number;
      here.Stop();
    }
    here.Kill_late();
    while (std::optional<Replication_status> ended = here.Reap(folder, outcome.signal != 0)) {
      total_seconds += ended->seconds;
      ended->succeeded ? ++done : ++failed;
      if (!ended->succeeded && !ended->stopped) progress.Say(Failure_line(*ended, folder));
      outcome.ended.push_back(*ended);
      progress.Show(done, here.Running(), failed, mean(), true);
    }
  }
  progress.End();
  // After an interrupt the signals stay blocked, so that a second Ctrl-C cannot cut the summary
  // of the finished replications short.
  if (outcome.signal == 0) sigprocmask(SIG_SETMASK, &before, nullptr);
  return outcome;
}
