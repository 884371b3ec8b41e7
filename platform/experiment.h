#pragma once
// What a simulation is told of the experiment it runs in, and what it hands back. The host takes
// these from its settings (TALON_REPLICATION, TALON_REPORT, TALON_UNTIL, TALON_TRACE); the
// simulation kernel learns them here and nowhere else.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Replication r draws its random numbers from the stretch of the one stream that begins
// r x Replication_stretch steps after its start; 1024 replications share out the whole period.
constexpr uint64_t Replication_stretch = 4194304;
constexpr int Last_replication = 1023;

struct Experiment_settings {
  int replication = 0;          // 0 (the run of the model as written) to Last_replication
  bool report = false;          // a report of the run is wanted (Write_report)
  std::optional<double> until;  // a stop time that ends any run, when given
  bool trace = false;           // the trace is on from Sim.Init on
};
const Experiment_settings& Experiment();

// The name of the program that runs.
std::string Program_name();

// Wall seconds since the machine was switched on.
double Seconds_since_power_on();

// Hands the host the report of the run, which it writes whole in place of an older file. A
// report that cannot be written ends the run with a line saying why.
void Write_report(std::string_view text);

// The kernel's count of random draws, which the host looks at when the run ends: a replication
// that drew more numbers than its stretch holds is told so, as its numbers overlap the next one's.
void Watch_random_draws(const uint64_t* draws);
