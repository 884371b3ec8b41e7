#pragma once
// Runs a stretch of an experiment's replications side by side, with a progress line on standard
// error. Ctrl-C (or TERM) stops the replications still running, which are then marked as
// stopped; a second one kills them at once.
#include <vector>

#include "tools/experiment/plan.h"
#include "tools/experiment/replication.h"

struct Run_outcome {
  std::vector<Replication_status> ended;  // in the order they ended
  int signal = 0;                         // the signal that interrupted the runs, 0 for none
};

// Replications first to last of the plan, at most `jobs` at a time.
Run_outcome Run_replications(const Experiment_plan& plan, const fs::path& folder, int first,
                             int last, int jobs);
