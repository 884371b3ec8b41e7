#include "tools/experiment/slurm.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "tools/experiment/command.h"
#include "tools/experiment/progress.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr timespec Poll_period{0, 500'000'000};
constexpr double Least_task_seconds = 10;  // Slurm starts about one task a second on a core
constexpr double Stop_patience = 15;     // seconds the tasks have to stop their replications
constexpr double Cancel_patience = 60;   // seconds a cancelled array may take to end
constexpr double Squeue_patience = 120;  // seconds squeue may fail before the wait is given up

// Replications first to the plan's last, per_task to an array task.
struct Slurm_array {
  int first = 1;
  int per_task = 1;
  std::string partition;  // empty: the cluster's default
};

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A word for sh: in single quotes, each quote written as '\''.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// sbatch reads % in a file name as the start of a pattern; %% is the character itself.
std::string Without_patterns(const std::string& path) {
  std::string plain;
  for (char c : path) plain += c == '%' ? std::string("%%") : std::string(1, c);
  return plain;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string Last_line(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  return lines.empty() ? "no message" : lines.back();
}

// Array task t runs replications first + (t - 1) x per_task on, up to the plan's last, with the
// runner that wrote the script.
bool Write_batch_script(const Experiment_plan& plan, const fs::path& folder,
                        const Slurm_array& array, const fs::path& script, std::string& error) {
  std::error_code code;
  fs::path runner = fs::read_symlink("/proc/self/exe", code);
  if (code) {
    error = "the runner's own file cannot be found: " + code.message();
    return false;
  }
  std::string text =
      "#!/bin/sh\n"
      "# One task of the experiment's Slurm array: its replications, one after the other.\n"
      "first=$((" + std::to_string(array.first) + " + (SLURM_ARRAY_TASK_ID - 1) * " +
      std::to_string(array.per_task) + "))\n"
      "last=$((first + " + std::to_string(array.per_task - 1) + "))\n"
      "[ \"$last\" -le " + std::to_string(plan.replications) + " ] || last=" +
      std::to_string(plan.replications) + "\n"
      "exec " + Quoted(runner.string()) + " run " + Quoted(folder.string()) +
      " \"$first\" \"$last\" --jobs 1\n";
  if (!Write_whole(script, text, error)) return false;
  if (chmod(script.c_str(), 0755) != 0) {
    error = script.string() + " cannot be made executable";
    return false;
  }
  return true;
}

// Submits the array; its job id, or nullopt with `error` set.
std::optional<std::string> Submit(const Experiment_plan& plan, const fs::path& folder,
                                  const Slurm_array& array, int tasks, std::string& error) {
  fs::path slurm = folder / "slurm";
  std::error_code code;
  fs::create_directories(slurm, code);
  if (code) {
    error = slurm.string() + " cannot be made: " + code.message();
    return std::nullopt;
  }
  fs::path script = slurm / "batch.sh";
  if (!Write_batch_script(plan, folder, array, script, error)) return std::nullopt;
  std::vector<std::string> words = {"sbatch",
                                    "--parsable",
                                    "--array=1-" + std::to_string(tasks),
                                    "--job-name=" + plan.name,
                                    "--ntasks=1",
                                    "--cpus-per-task=1",
                                    "--chdir=" + folder.string(),
                                    "--output=" + Without_patterns(slurm.string()) + "/task-%a.out"};
  if (!array.partition.empty()) words.push_back("--partition=" + array.partition);
  words.push_back(script.string());
  Command_output sbatch = Run_command(words);
  if (!sbatch.started) {
    error = "sbatch (Slurm's submission command) cannot be started";
    return std::nullopt;
  }
  std::string job = Last_line(sbatch.out);
  job = job.substr(0, job.find(';'));  // "id;cluster" on a cluster of several
  if (sbatch.exit_code != 0 || job.empty() ||
      job.find_first_not_of("0123456789") != std::string::npos) {
    error = "sbatch refused the array: " + Last_line(sbatch.err);
    return std::nullopt;
  }
  return job;
}

// What squeue says of the array: whether it still has tasks, and how many of them run.
struct Array_state {
  bool answered = false;
  bool active = false;
  int running = 0;
};

Array_state Look_at(const std::string& job) {
  Command_output squeue = Run_command({"squeue", "--noheader", "--array", "--jobs=" + job,
                                       "--format=%t"});
  Array_state state;
  if (!squeue.started) return state;
  if (squeue.exit_code != 0) {
    // A job that ended a while ago is forgotten: squeue no longer knows its id.
    state.answered = squeue.err.find("Invalid job id") != std::string::npos;
    return state;
  }
  state.answered = true;
  for (const std::string& line : Lines(squeue.out)) {
    state.active = true;
    if (line == "R") ++state.running;
  }
  return state;
}

// The cores of the partition (of the default one when `partition` is empty), 0 when sinfo does
// not say.
int Partition_cores(const std::string& partition) {
  std::vector<std::string> words = {"sinfo", "--noheader", "--format=%P %C"};
  if (!partition.empty()) words.push_back("--partition=" + partition);
  Command_output sinfo = Run_command(words);
  if (!sinfo.started || sinfo.exit_code != 0) return 0;
  for (const std::string& line : Lines(sinfo.out)) {
    // "NAME A/I/O/T", the default partition's name marked with a star.
    std::istringstream in(line);
    std::string name, cores;
    in >> name >> cores;
    if (!partition.empty() || name.ends_with('*')) {
      std::size_t slash = cores.rfind('/');
      return slash == std::string::npos ? 0 : std::atoi(cores.c_str() + slash + 1);
    }
  }
  return 0;
}

// Replications per array task when none is given: enough that a task runs for ten seconds or
// more, a replication taking `seconds`, and no more tasks than the partition has cores.
int Default_per_task(int count, double seconds, int cores) {
  int per_task = seconds > 0 ? static_cast<int>(std::ceil(Least_task_seconds / seconds)) : 1;
  if (cores > 0) per_task = std::max(per_task, (count + cores - 1) / cores);
  return std::clamp(per_task, 1, count);
}

// Submits the array and watches it until none of its tasks is left; the replications before
// its first count as they ended.
std::optional<Run_outcome> Run_array(const Experiment_plan& plan, const fs::path& folder,
                                     const Slurm_array& array, std::string& error) {
  // INT and TERM are taken as they come, between looks at the array.
  sigset_t watched, before;
  sigemptyset(&watched);
  sigaddset(&watched, SIGINT);
  sigaddset(&watched, SIGTERM);
  sigprocmask(SIG_BLOCK, &watched, &before);

  int count = plan.replications - array.first + 1;
  int tasks = (count + array.per_task - 1) / array.per_task;
  std::optional<std::string> job = Submit(plan, folder, array, tasks, error);
  if (!job) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return std::nullopt;
  }
  std::printf("%s: replications %d to %d as Slurm array job %s, %d task%s of %d\n",
              plan.name.c_str(), array.first, plan.replications, job->c_str(), tasks,
              tasks == 1 ? "" : "s", array.per_task);
  std::fflush(stdout);

  // Replications that ended before the array (a first one timed here) count as ended.
  Run_outcome outcome;
  std::map<int, bool> seen;
  int done = 0, failed = 0;
  double total_seconds = 0;
  auto take = [&](const Replication_status& status) {
    seen[status.replication] = true;
    total_seconds += status.seconds;
    status.succeeded ? ++done : ++failed;
  };
  for (int r = 1; r < array.first; ++r) {
    Replication_status status;
    if (Read_status(folder, r, status)) take(status);
  }
  int cores = Partition_cores(array.partition);
  Progress progress(plan.replications, cores > 0 && cores < tasks ? cores : tasks);

  Clock::time_point cancelled_at{}, answered_at = Clock::now();
  bool killed = false;
  while (true) {
    bool changed = false;
    for (int r = array.first; r <= plan.replications; ++r) {
      Replication_status status;
      if (seen.count(r) || !Read_status(folder, r, status)) continue;
      take(status);
      outcome.ended.push_back(status);
      changed = true;
      if (!status.succeeded && !status.stopped) progress.Say(Failure_line(status, folder));
    }
    Array_state state = Look_at(*job);
    if (state.answered) answered_at = Clock::now();
    double mean = done + failed ? total_seconds / (done + failed) : 0.0;
    // A task counts as running until squeue sees it end, also past its last replication.
    int running = std::min(state.running, plan.replications - done - failed);
    progress.Show(done, running, failed, mean, changed);
    if (state.answered && !state.active) break;
    if (Since(answered_at) > Squeue_patience) {
      progress.Say("experiment: squeue has not answered for " +
                   std::to_string(static_cast<int>(Squeue_patience)) + " s; array job " + *job +
                   " may still run");
      break;
    }
    if (outcome.signal != 0 && Since(cancelled_at) > Cancel_patience) {
      progress.Say("experiment: array job " + *job + " has not ended " +
                   std::to_string(static_cast<int>(Cancel_patience)) +
                   " s after it was cancelled");
      break;
    }

    int number = sigtimedwait(&watched, nullptr, &Poll_period);
    if (number == SIGINT || number == SIGTERM) {
      if (outcome.signal == 0) {
        // The tasks that wait are cancelled; those that run get TERM in their runner alone,
        // which stops its replications and marks them stopped, as here.
        outcome.signal = number;
        cancelled_at = Clock::now();
        Run_command({"scancel", "--state=PENDING", *job});
        Run_command({"scancel", "--batch", "--signal=TERM", *job});
      } else if (!killed) {
        // A second one cancels the array outright: Slurm kills what is left.
        killed = true;
        Run_command({"scancel", *job});
      }
    }
    if (outcome.signal != 0 && !killed && Since(cancelled_at) > Stop_patience) {
      killed = true;
      Run_command({"scancel", *job});
    }
  }
  progress.End();

  if (outcome.signal == 0) {
    int missing = 0;
    for (int r = array.first; r <= plan.replications; ++r) missing += seen.count(r) ? 0 : 1;
    if (missing > 0)
      progress.Say("experiment: array job " + *job + " ended without the status of " +
                   std::to_string(missing) + " replication" + (missing == 1 ? "" : "s") +
                   ", which count as not run (what its tasks wrote is in " +
                   (folder / "slurm").string() + ")");
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  return outcome;
}

}  // namespace

std::optional<Run_outcome> Run_on_slurm(const Experiment_plan& plan, const fs::path& folder,
                                        const Slurm_options& options, std::string& error) {
  Slurm_array array;
  array.partition = options.partition;
  array.per_task = std::min(options.per_task, plan.replications);
  Run_outcome timed;
  if (options.per_task == 0) {
    int cores = Partition_cores(options.partition);
    if (!options.partition.empty() && cores == 0) {
      error = "sinfo knows no partition \"" + options.partition + "\" with cores";
      return std::nullopt;
    }
    std::printf("%s: replication 1 here first, to time one\n", plan.name.c_str());
    std::fflush(stdout);
    timed = Run_replications(plan, folder, 1, 1, 1);
    if (timed.signal || plan.replications == 1) return timed;
    array.first = 2;
    array.per_task = Default_per_task(plan.replications - 1,
                                      timed.ended.empty() ? 0 : timed.ended[0].seconds, cores);
  }
  std::optional<Run_outcome> outcome = Run_array(plan, folder, array, error);
  if (outcome) outcome->ended.insert(outcome->ended.begin(), timed.ended.begin(), timed.ended.end());
  return outcome;
}
