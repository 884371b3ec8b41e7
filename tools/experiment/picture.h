#pragma once
// The picture of a summary, drawn by gnuplot: one panel per figure (utilisation, queue average,
// average, ...), in each the resources or statistics that have it side by side, every
// replication's value a dot and the mean a square with its 95 % confidence interval. Measures
// that are the same in every replication are left out, as there is nothing to see.
#include <string>
#include <vector>

#include "tools/experiment/summary.h"

struct Picture_measure {
  Measure_summary summary;
  std::vector<double> values;  // one per replication that succeeded
};

// Draws the picture into `file` (written whole); when it cannot, `error` says why.
void Draw_summary(const fs::path& file, const std::string& program,
                  const std::vector<Picture_measure>& measures, std::string& error);
