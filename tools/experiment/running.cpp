/*
 * Keeps the running replications in a map from process id to replication number and start time.
 * Start adds an entry and Reap removes it once the process has ended, so the map's size is the
 * number still running. Stopping only sends signals: the entries stay until they are reaped.
 */
#include "tools/experiment/running.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

namespace {

constexpr double Stop_patience = 10;  // seconds the replications have to stop when asked

}  // namespace

Replications_here::~Replications_here() {
  Signal_all(SIGKILL);
  for (const auto& [pid, run] : running_) {
    // A wait interrupted by a signal is taken up again, so that no ended child is left unreaped.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

bool Replications_here::Start(const Experiment_plan& plan, const fs::path& folder,
                              int replication, std::string& error) {
  pid_t child = Start_replication(plan, folder, replication, error);
  if (child < 0) return false;
  running_[child] = {replication, Clock::now()};
  return true;
}

void Replications_here::Signal_all(int number) {
  // A negative pid addresses the whole process group that the replication made for itself.
  for (const auto& [pid, run] : running_) kill(-pid, number);
}

void Replications_here::Stop() {
  if (stopping_) {
    Signal_all(SIGKILL);
    killed_ = true;
    return;
  }
  Signal_all(SIGTERM);
  stopping_ = true;
  stop_asked_ = Clock::now();
}

void Replications_here::Kill_late() {
  // `killed_` keeps later calls from sending KILL again.
  if (!stopping_ || killed_ ||
      std::chrono::duration<double>(Clock::now() - stop_asked_).count() <= Stop_patience)
    return;
  Signal_all(SIGKILL);
  killed_ = true;
}

std::optional<Replication_status> Replications_here::Reap(const fs::path& folder, bool stopped) {
  for (auto at = running_.begin(); at != running_.end(); ++at) {
    int status = 0;
    // WNOHANG gives 0 for one still running. Asking for each pid by itself leaves the runner's
    // other children alone.
    if (waitpid(at->first, &status, WNOHANG) != at->first) continue;
    double seconds = std::chrono::duration<double>(Clock::now() - at->second.start).count();
    int replication = at->second.replication;
    // Erasing makes `at` invalid, so its values are copied out first. One call reaps one
    // replication; since several ends can merge into a single CHLD, callers repeat it until
    // nullopt.
    running_.erase(at);
    return Finish_replication(folder, replication, status, seconds, stopped);
  }
  return std::nullopt;
}
