#pragma once
// The summary of an experiment's folder: every measure of the replications that succeeded, in a
// table with a row per replication (summary.csv), its mean, standard deviation and 95 %
// confidence interval (summary.json), and a picture of them (summary.png).
#include <string>
#include <vector>

#include "tools/experiment/plan.h"
#include "tools/experiment/replication.h"

// One report as the table's columns: "name/figure" for each figure of each resource ("Barber/
// utilisation", "Barber/queue average", ...), "title/figure" for each statistic ("Waiting/
// average"), the title for each counter; in the report's order. Null figures are left out.
struct Flat_report {
  std::vector<std::string> columns;
  std::vector<double> values;
};
Flat_report Flatten_report(const std::string& report_json);

struct Measure_summary {
  std::string name;
  int n = 0;
  double mean = 0, sd = 0, ci95 = 0, min = 0, max = 0;  // sd and ci95 need n of 2 or more
};
Measure_summary Summarise_values(const std::string& name, const std::vector<double>& values);

struct Summary {
  int replications = 0;
  std::vector<int> succeeded;
  std::vector<Replication_status> failed;   // ended, but not well
  std::vector<Replication_status> stopped;  // stopped by an interrupt
  std::vector<int> not_run;                 // no status
  std::vector<Measure_summary> measures;
  std::string picture_error;                // why summary.png was not drawn, empty when it was
};

// Reads the folder's plan, its replications' statuses and reports, and writes summary.csv,
// summary.json and summary.png there. False, with `error` set, when the plan cannot be read or a
// summary file cannot be written; a picture that cannot be drawn is only noted.
bool Summarise(const fs::path& folder, Summary& summary, std::string& error);
