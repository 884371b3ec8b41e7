#pragma once
// The host's side of an experiment's settings: the report's file, checked before the program
// starts and written when the kernel hands the report over, and the notes of the run's end.

namespace experiment {

// Refuses a report file that cannot be written, with a line and exit code 2, as a faulty setting.
void Start();

// The lines the run's end owes on standard error: a replication that drew past its stretch of the
// random stream, a report that was asked for and never written.
void End();

}  // namespace experiment
