#pragma once
// The replications that run on this machine, each a process group of its own: started, stopped
// and reaped alike by the runner here and by a run on Slurm, whose replication 1 runs here. The
// process that holds them blocks INT, TERM and CHLD (see Start_replication).
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "tools/experiment/plan.h"
#include "tools/experiment/replication.h"

class Replications_here {
 public:
  Replications_here() = default;
  Replications_here(const Replications_here&) = delete;
  Replications_here& operator=(const Replications_here&) = delete;
  // Kills those still running and waits for them, with no status written: for a run given up.
  ~Replications_here();

  // Starts replication r of the plan; false, with `error` set, when it cannot be started.
  bool Start(const Experiment_plan& plan, const fs::path& folder, int replication,
             std::string& error);

  int Running() const { return static_cast<int>(running_.size()); }

  // The first call asks every one to stop (TERM to its group); a second call kills them, and so
  // does Kill_late once they have had ten seconds.
  void Stop();
  void Kill_late();

  // One that has ended, its status written (`stopped`: the runner was interrupted); nullopt when
  // none has.
  std::optional<Replication_status> Reap(const fs::path& folder, bool stopped);

 private:
  using Clock = std::chrono::steady_clock;
  struct Run {
    int replication;
    Clock::time_point start;
  };

  void Signal_all(int number);

  std::map<pid_t, Run> running_;
  bool stopping_ = false;
  bool killed_ = false;
  Clock::time_point stop_asked_{};
};
