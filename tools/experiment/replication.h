#pragma once
// One replication of an experiment: its run folder (the program's files and an input script that
// lets the program run to its end), the program started there headless with the replication's
// settings, and its status once it has ended.
#include <sys/types.h>

#include <string>

#include "tools/experiment/plan.h"

// Starts replication r of the plan in its run folder (made afresh) as a process group of its
// own; the process that starts it should block INT, TERM and CHLD, which the replication gets
// back. -1, with `error` set, when it cannot be started.
pid_t Start_replication(const Experiment_plan& plan, const fs::path& folder, int replication,
                        std::string& error);

struct Replication_status {
  int replication = 0;
  int exit_code = 0;      // the program's, or 128 + the signal that ended it
  double seconds = 0;     // wall time from its start to its end
  bool succeeded = false; // exit code 0 and a report
  bool stopped = false;   // ended by the runner, which was interrupted
  std::string why;        // for one that did not succeed: what its end said
};

// Replication r's process has ended with `wait_status` after `seconds`: writes its status.json
// and, when it succeeded, keeps only that and its report in its folder.
Replication_status Finish_replication(const fs::path& folder, int replication, int wait_status,
                                      double seconds, bool stopped);

// status.json of replication r, when it has one.
bool Read_status(const fs::path& folder, int replication, Replication_status& status);
