#pragma once
// The progress line of an experiment's replications on standard error (done, running, failed,
// to start, time left), shared by the runs on this machine and those on a cluster, and the line
// that names a replication that failed.
#include <string>

#include "tools/experiment/replication.h"

class Progress {
 public:
  // `total` replications, `jobs` of them at a time.
  Progress(int total, int jobs);

  // The line as it stands; on a terminal it is rewritten in place, elsewhere a line is written
  // whenever a replication ends (`ended`).
  void Show(int done, int running, int failed, double seconds_per_run, bool ended);

  // A line of its own, above the progress line.
  void Say(const std::string& text);

  void End();

 private:
  int total_;
  int jobs_;
  bool terminal_;
};

// "experiment: replication R failed with exit code C (why); its folder is kept: ...".
std::string Failure_line(const Replication_status& status, const fs::path& folder);
