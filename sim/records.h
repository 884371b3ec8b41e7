#pragma once
// A variable recorded in Results.out or summarised in the results summary.
#include <string>

#include "sim/simulation.h"

struct Recorded_variable {
  Real* variable = nullptr;
  std::string title;  // up to 30 characters
  Recorded_variable* next = nullptr;
  // Statistics only.
  Real maximum = -Never;
  Real minimum = Never;
  Real average = 0;  // time-weighted, from the statistics start
  Real last_update = 0;
};
