#pragma once
// A variable recorded in Results.out, summarised in the results summary or measured for the
// run's report.
#include <string>

#include "sim/simulation.h"
#include "sim/time_average.h"

struct Recorded_variable {
  Real* variable = nullptr;
  Real (*function)() = nullptr;  // a measure may be given as a function instead
  std::string title;  // up to 30 characters, for Results.out and the summary
  Recorded_variable* next = nullptr;
  // Statistics only.
  Real maximum = -Never;
  Real minimum = Never;
  Real average = 0;  // time-weighted, from the statistics start
  Real last_update = 0;
  // Statistics and measures, when the run is reported.
  Time_average measured;

  Real Value() const { return function ? function() : *variable; }
};
