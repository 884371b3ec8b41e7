#pragma once
// Host settings: environment variables, read here and nowhere else.
#include <optional>
#include <string>

struct Clock_reading {
  int year, month, day, hour, minute, second;
};

struct Host_settings {
  bool window = false;            // TALON_HOST: window, or headless
  bool window_asked = false;      // TALON_HOST=window itself, not a display that happens to be set
  bool rate_asked = false;        // TALON_RATE was set
  std::string script;             // TALON_SCRIPT: the input script, empty for none
  int scale = 3;                  // TALON_SCALE: window and recording scale
  int rate = 0;                   // TALON_RATE: vertical refreshes per second, 0 = no pacing
  std::optional<Clock_reading> clock;  // TALON_CLOCK: a fixed date and time
  bool trace = false;             // TALON_TRACE=1: the simulation trace is on from Sim.Init
  std::string record;             // TALON_RECORD: the video file (.mp4 or .mkv), empty for none
  int record_every = 1;           // TALON_RECORD_EVERY: every how many retraces a frame is kept
  int replication = 0;            // TALON_REPLICATION: the replication's stretch of the stream
  std::string report;             // TALON_REPORT: the run's JSON report, empty for none
  std::optional<double> until;    // TALON_UNTIL: a stop time for any simulation
};

// Read once, on first use. A malformed setting ends the run with a message on standard error.
const Host_settings& Settings();
