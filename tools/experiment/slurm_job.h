#pragma once
// An experiment's array job as Slurm's commands see it: the batch script whose every task runs
// its stretch of the replications with the runner's own `run` step, its submission (sbatch),
// what squeue says of its tasks, the cores of a partition (sinfo) and its cancelling (scancel).
#include <optional>
#include <string>

#include "tools/experiment/plan.h"

// Replications first to the plan's last, per_task to an array task.
struct Slurm_array {
  int first = 1;
  int per_task = 1;
  std::string partition;  // empty: the cluster's default
};

int Array_tasks(const Experiment_plan& plan, const Slurm_array& array);

// Writes the batch script into the folder's slurm/ and submits the array: its job id, or nullopt
// with `error` set.
std::optional<std::string> Submit_array(const Experiment_plan& plan, const fs::path& folder,
                                        const Slurm_array& array, std::string& error);

// What squeue says of the array: whether it answered, whether the array still has tasks, and
// how many of them run.
struct Array_state {
  bool answered = false;
  bool active = false;
  int running = 0;
};

Array_state Look_at(const std::string& job);

// The cores of the partition (of the default one when `partition` is empty), 0 when sinfo does
// not say.
int Partition_cores(const std::string& partition);

// Cancels the tasks that wait and sends TERM to the runner of every task that runs, which stops
// its replications and marks them stopped.
void Ask_to_stop(const std::string& job);

// Cancels the array outright: Slurm kills what is left of it.
void Cancel(const std::string& job);
