#include "tools/experiment/runner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>

#include "tools/experiment/progress.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Running {
  int replication;
  Clock::time_point start;
};

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

Run_outcome Run_replications(const Experiment_plan& plan, const fs::path& folder, int first,
                             int last, int jobs) {
  // The runner takes INT, TERM and the ends of its replications as they come, one at a time.
  sigset_t watched, before;
  sigemptyset(&watched);
  for (int number : {SIGINT, SIGTERM, SIGCHLD}) sigaddset(&watched, number);
  sigprocmask(SIG_BLOCK, &watched, &before);

  Run_outcome outcome;
  std::map<pid_t, Running> running;
  int next = first, done = 0, failed = 0;
  double total_seconds = 0;
  Progress progress(last - first + 1, jobs);
  auto mean = [&] { return done + failed ? total_seconds / (done + failed) : 0.0; };
  Clock::time_point killed_at{};
  bool killed = false;

  while (running.size() > 0 || (next <= last && outcome.signal == 0)) {
    while (outcome.signal == 0 && next <= last && static_cast<int>(running.size()) < jobs) {
      std::string error;
      pid_t child = Start_replication(plan, folder, next, error);
      if (child < 0) {
        progress.Say("experiment: replication " + std::to_string(next) +
                     " cannot be started: " + error);
        ++failed;
      } else {
        running[child] = {next, Clock::now()};
      }
      ++next;
    }
    progress.Show(done, static_cast<int>(running.size()), failed, mean(), false);
    if (running.empty()) continue;

    timespec second{1, 0};
    int number = sigtimedwait(&watched, nullptr, &second);
    if (number == SIGINT || number == SIGTERM) {
      // The first signal asks the replications to stop; a second one, or a wait that lasts,
      // kills them.
      bool again = outcome.signal != 0;
      outcome.signal = again ? outcome.signal : number;
      for (const auto& [pid, run] : running) kill(-pid, again ? SIGKILL : SIGTERM);
      killed = killed || again;
      killed_at = Clock::now();
    }
    if (outcome.signal != 0 && !killed && Since(killed_at) > 10) {
      for (const auto& [pid, run] : running) kill(-pid, SIGKILL);
      killed = true;
    }
    int status = 0;
    for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;) {
      auto at = running.find(pid);
      if (at == running.end()) continue;
      double seconds = Since(at->second.start);
      Replication_status ended = Finish_replication(folder, at->second.replication, status,
                                                    seconds, outcome.signal != 0);
      running.erase(at);
      total_seconds += seconds;
      ended.succeeded ? ++done : ++failed;
      if (!ended.succeeded && !ended.stopped) progress.Say(Failure_line(ended, folder));
      outcome.ended.push_back(ended);
      progress.Show(done, static_cast<int>(running.size()), failed, mean(), true);
    }
  }
  progress.End();
  // After an interrupt the signals stay blocked, so that a second Ctrl-C cannot cut the summary
  // of the finished replications short.
  if (outcome.signal == 0) sigprocmask(SIG_SETMASK, &before, nullptr);
  return outcome;
}
