#include "tools/experiment/slurm.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

#include "tools/experiment/progress.h"
#include "tools/experiment/running.h"
#include "tools/experiment/slurm_job.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double Poll_period = 0.5;        // seconds between looks at the array
constexpr double Least_task_seconds = 10;  // Slurm starts about one task a second on a core
constexpr double Stop_patience = 15;     // seconds the tasks have to stop their replications
constexpr double Cancel_patience = 60;   // seconds a cancelled array may take to end
constexpr double Squeue_patience = 120;  // seconds squeue may fail before the wait is given up

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

timespec Timespec(double seconds) {
  seconds = std::max(seconds, 0.0);
  double whole = std::floor(seconds);
  return {static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
}

// The fewest replications per task: no more tasks than the partition has cores (when sinfo
// says how many).
int Least_per_task(int count, int cores) { return cores > 0 ? (count + cores - 1) / cores : 1; }

// Replications per array task when none is given, a replication taking `seconds`: enough that a
// task runs for ten seconds or more, and no fewer than the least.
int Default_per_task(int count, double seconds, int cores) {
  int per_task = seconds > 0 ? static_cast<int>(std::ceil(Least_task_seconds / seconds)) : 1;
  return std::clamp(std::max(per_task, Least_per_task(count, cores)), 1, count);
}

// A run of the plan's replications on Slurm as this runner sees it: replication 1 here while it
// is timed (and beyond, when it takes long), the array once it is submitted, the replications
// that have ended and the progress line. Its owner blocks INT, TERM and CHLD.
class Array_run {
 public:
  Array_run(const Experiment_plan& plan, const fs::path& folder, const Slurm_options& options,
            int cores)
      : plan_(plan),
        folder_(folder),
        cores_(cores),
        timed_(options.per_task == 0),
        array_{1, std::min(options.per_task, plan.replications), options.partition},
        progress_(plan.replications, 1) {}

  // Until the array has no task left and nothing runs here; nullopt, with `error` set, when the
  // array cannot be submitted.
  std::optional<Run_outcome> Run(const sigset_t& signals, const sigset_t& watched,
                                 std::string& error);

 private:
  // Starts replication 1 here; the array waits for its time, for `patience_` at most: one that
  // has not ended by then would give the least per task anyway.
  void Time_first();
  // Submits the array, its replications per task chosen from replication 1's time once it has
  // ended.
  bool Submit(std::string& error);
  // What squeue says of the array, and the statuses its tasks have written; how many tasks run.
  int Look_at_array();
  void Take(const Replication_status& status);
  // The first signal stops the replications here and those of the array; a second kills them.
  void Stop(int number);
  void Kill_late();

  const Experiment_plan& plan_;
  const fs::path& folder_;
  int cores_;
  bool timed_;
  Slurm_array array_;
  Progress progress_;
  Replications_here here_;
  double patience_ = 0;
  Clock::time_point started_ = Clock::now();
  std::optional<std::string> job_;
  bool over_ = false;  // the array has no task left, or the wait for it was given up
  bool killed_ = false;
  Clock::time_point cancelled_at_{}, answered_at_{};
  Run_outcome outcome_;
  std::set<int> seen_;
  int done_ = 0, failed_ = 0;
  double total_seconds_ = 0;
  bool changed_ = false;  // a replication has ended since the progress line was last shown
};

void Array_run::Time_first() {
  array_.first = 2;
  array_.per_task = Least_per_task(plan_.replications - 1, cores_);
  patience_ = Least_task_seconds / array_.per_task;
  std::printf("%s: replication 1 here first, to time one; the array goes in %.3g s at most\n",
              plan_.name.c_str(), patience_);
  std::fflush(stdout);
  std::string why;
  if (!here_.Start(plan_, folder_, 1, why)) {
    progress_.Say("experiment: replication 1 cannot be started: " + why);
    ++failed_;
  }
}

bool Array_run::Submit(std::string& error) {
  // A replication 1 that failed says nothing of how long one takes (it may have ended at once):
  // the array keeps the least per task.
  if (timed_ && here_.Running() == 0 && !outcome_.ended.empty() && outcome_.ended[0].succeeded)
    array_.per_task =
        Default_per_task(plan_.replications - 1, outcome_.ended[0].seconds, cores_);
  job_ = Submit_array(plan_, folder_, array_, error);
  if (!job_) return false;
  int tasks = Array_tasks(plan_, array_);
  if (timed_) progress_.End();
  std::printf("%s: replications %d to %d as Slurm array job %s, %d task%s of %d%s\n",
              plan_.name.c_str(), array_.first, plan_.replications, job_->c_str(), tasks,
              tasks == 1 ? "" : "s", array_.per_task,
              here_.Running() ? "; replication 1 goes on here" : "");
  std::fflush(stdout);
  // The estimate of the time left counts the tasks that run at once.
  progress_ = Progress(plan_.replications, cores_ > 0 && cores_ < tasks ? cores_ : tasks);
  answered_at_ = Clock::now();
  return true;
}

int Array_run::Look_at_array() {
  // squeue first: once it sees no task left, every status the tasks wrote is there.
  Array_state state = Look_at(*job_);
  for (int r = array_.first; r <= plan_.replications; ++r) {
    Replication_status status;
    if (!seen_.count(r) && Read_status(folder_, r, status)) Take(status);
  }
  if (state.answered) answered_at_ = Clock::now();
  over_ = state.answered && !state.active;
  if (!over_ && Since(answered_at_) > Squeue_patience) {
    progress_.Say("experiment: squeue has not answered for " +
                  std::to_string(static_cast<int>(Squeue_patience)) + " s; array job " + *job_ +
                  " may still run");
    over_ = true;
  }
  if (!over_ && outcome_.signal != 0 && Since(cancelled_at_) > Cancel_patience) {
    progress_.Say("experiment: array job " + *job_ + " has not ended " +
                  std::to_string(static_cast<int>(Cancel_patience)) +
                  " s after it was cancelled");
    over_ = true;
  }
  return state.running;
}

void Array_run::Take(const Replication_status& status) {
  seen_.insert(status.replication);
  total_seconds_ += status.seconds;
  status.succeeded ? ++done_ : ++failed_;
  if (!status.succeeded && !status.stopped) progress_.Say(Failure_line(status, folder_));
  outcome_.ended.push_back(status);
  changed_ = true;
}

void Array_run::Stop(int number) {
  if (outcome_.signal == 0) {
    // The tasks that wait are cancelled; those that run get TERM in their runner alone, which
    // stops its replications and marks them stopped, as here.
    outcome_.signal = number;
    cancelled_at_ = Clock::now();
    if (job_) Ask_to_stop(*job_);
  } else if (job_ && !killed_) {
    killed_ = true;
    Cancel(*job_);
  }
  here_.Stop();
}

void Array_run::Kill_late() {
  here_.Kill_late();
  if (job_ && outcome_.signal != 0 && !killed_ && Since(cancelled_at_) > Stop_patience) {
    killed_ = true;
    Cancel(*job_);
  }
}

std::optional<Run_outcome> Array_run::Run(const sigset_t& signals, const sigset_t& watched,
                                          std::string& error) {
  if (timed_) Time_first();
  while (true) {
    while (std::optional<Replication_status> ended = here_.Reap(folder_, outcome_.signal != 0))
      Take(*ended);
    bool timing = !job_ && outcome_.signal == 0;
    if (timing && (here_.Running() == 0 || Since(started_) >= patience_)) {
      if (!Submit(error)) return std::nullopt;
      timing = false;
    }
    int running = here_.Running();
    // A task counts as running until squeue sees it end, also past its last replication.
    // (squeue is asked first: the statuses it lets be read count as done, not running.)
    if (job_ && !over_) {
      const int array_running = Look_at_array();
      running += std::min(array_running, plan_.replications - done_ - failed_ - running);
    }
    double mean = done_ + failed_ ? total_seconds_ / (done_ + failed_) : 0.0;
    progress_.Show(done_, running, failed_, mean, changed_);
    changed_ = false;
    if (here_.Running() == 0 && (over_ || !job_)) break;

    // While replication 1 is timed, its end wakes the runner too.
    timespec wait = Timespec(timing ? patience_ - Since(started_) : Poll_period);
    int number = sigtimedwait(timing ? &watched : &signals, nullptr, &wait);
    if (number == SIGINT || number == SIGTERM) Stop(number);
    Kill_late();
  }
  progress_.End();

  if (outcome_.signal == 0) {
    int missing = 0;
    for (int r = array_.first; r <= plan_.replications; ++r) missing += seen_.count(r) ? 0 : 1;
    if (missing > 0)
      progress_.Say("experiment: array job " + *job_ + " ended without the status of " +
                    std::to_string(missing) + " replication" + (missing == 1 ? "" : "s") +
                    ", which count as not run (what its tasks wrote is in " +
                    (folder_ / "slurm").string() + ")");
  }
  return outcome_;
}

}  // namespace

std::optional<Run_outcome> Run_on_slurm(const Experiment_plan& plan, const fs::path& folder,
                                        const Slurm_options& options, std::string& error) {
  int cores = Partition_cores(options.partition);
  bool timed = options.per_task == 0;
  if (timed && !options.partition.empty() && cores == 0) {
    error = "sinfo knows no partition \"" + options.partition + "\" with cores";
    return std::nullopt;
  }
  if (timed && plan.replications == 1) {
    std::printf("%s: its one replication here\n", plan.name.c_str());
    std::fflush(stdout);
    return Run_replications(plan, folder, 1, 1, 1);
  }

  // INT and TERM are taken as they come, between looks at the array; CHLD too, for replication
  // 1 here (see Start_replication).
  sigset_t signals, watched, before;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  watched = signals;
  sigaddset(&watched, SIGCHLD);
  sigprocmask(SIG_BLOCK, &watched, &before);
  std::optional<Run_outcome> outcome =
      Array_run(plan, folder, options, cores).Run(signals, watched, error);
  // After an interrupt the signals stay blocked, so that a second Ctrl-C cannot cut the summary
  // of the finished replications short.
  if (!outcome || outcome->signal == 0) sigprocmask(SIG_SETMASK, &before, nullptr);
  return outcome;
}
