#pragma once
// An experiment's replications run as one Slurm job array (see slurm_job.h), watched from here
// until none of its tasks is left. The folder must be on storage that every node sees.
#include <optional>
#include <string>

#include "tools/experiment/plan.h"
#include "tools/experiment/runner.h"

struct Slurm_options {
  int per_task = 0;       // replications per array task; 0: chosen here
  std::string partition;  // empty: the cluster's default
};

// Runs the plan's replications as an array, shows the progress line while it runs and returns
// the replications that ended. Without a number per task, replication 1 runs here first, to time
// one: a task then gets enough replications to run for ten seconds or more (Slurm starts about
// one task a second on a core), and the array no more tasks than the partition has cores. A
// replication 1 that runs longer than the time below which its time would change the choice
// goes on here beside the array, which is submitted at once. Ctrl-C (or TERM) stops the
// replications here, cancels the tasks that wait and has those that run stop their
// replications, as they are stopped here; a second one has Slurm kill them. nullopt, with
// `error` set, when the array cannot be submitted.
std::optional<Run_outcome> Run_on_slurm(const Experiment_plan& plan, const fs::path& folder,
                                        const Slurm_options& options, std::string& error);
