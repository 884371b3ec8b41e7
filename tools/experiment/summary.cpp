/*
 * Gathers the reports of a folder's replications into one table and computes each column's
 * statistics from it. Summarise drives the work: it sorts every replication by its status, has
 * Flatten_report turn each good report into name and value pairs, and merges these into columns
 * shared by all rows. Summarise_values then reduces each column, and the same columns feed the
 * CSV, the JSON and the picture. Rows, columns and measures are matched by index alone, so the
 * vectors that run in parallel must grow together.
 */
#include "tools/experiment/summary.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/experiment/picture.h"
#include "tools/experiment/student_t.h"

using nlohmann::ordered_json;

namespace {

// The shortest text that reads back as the same number.
std::string Number(double value) {
  // The longest such text of a double has 24 characters, so 32 are enough. to_chars writes no
  // terminating zero; the end pointer it returns bounds the string.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A field of a CSV line, quoted when it holds a comma, a quote or a line end.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Goes one level deep: a number gives "prefix/key", an object gives "prefix/key part" for each
// number in it, so {"queue": {"average": 0}} of Barber becomes "Barber/queue average". Texts,
// nulls and deeper objects add nothing. Each name is pushed with its value, which keeps the two
// vectors the same length.
void Add_figures(Flat_report& flat, const std::string& prefix, const ordered_json& figures,
                 const std::string& skip) {
  for (const auto& [key, value] : figures.items()) {
    if (key == skip) continue;
    if (value.is_number()) {
      flat.columns.push_back(prefix + "/" + key);
      flat.values.push_back(value.get<double>());
    } else if (value.is_object()) {
      for (const auto& [part, figure] : value.items()) {
        if (!figure.is_number()) continue;
        flat.columns.push_back(prefix + "/" + key + " " + part);
        flat.values.push_back(figure.get<double>());
      }
    }
  }
}

ordered_json Status_json(const Replication_status& status, const fs::path& folder) {
  return {{"replication", status.replication},
          {"exit code", status.exit_code},
          {"why", status.why},
          {"folder", Run_folder(folder, status.replication).string()}};
}

}  // namespace

// A section that is absent counts as empty, but text that is not JSON, or an entry without its
// name, title or count, throws a nlohmann exception, which the caller has to catch.
Flat_report Flatten_report(const std::string& report_json) {
  ordered_json report = ordered_json::parse(report_json);
  Flat_report flat;
  for (const ordered_json& resource : report.value("resources", ordered_json::array()))
    Add_figures(flat, resource.at("name").get<std::string>(), resource, "name");
  for (const ordered_json& statistic : report.value("statistics", ordered_json::array()))
    Add_figures(flat, statistic.at("title").get<std::string>(), statistic, "title");
  for (const ordered_json& counter : report.value("counters", ordered_json::array())) {
    if (!counter.at("count").is_number()) continue;
    flat.columns.push_back(counter.at("title").get<std::string>());
    flat.values.push_back(counter.at("count").get<double>());
  }
  return flat;
}

// With no values all figures stay 0; with one, sd and ci95 stay 0, since n - 1 would be a division
// by zero.
Measure_summary Summarise_values(const std::string& name, const std::vector<double>& values) {
  Measure_summary m;
  m.name = name;
  m.n = static_cast<int>(values.size());
  if (m.n == 0) return m;
  double sum = 0;
  m.min = m.max = values[0];
  for (double v : values) {
    sum += v;
    m.min = std::min(m.min, v);
    m.max = std::max(m.max, v);
  }
  m.mean = sum / m.n;
  if (m.n < 2) return m;
  double squares = 0;
  for (double v : values) squares += (v - m.mean) * (v - m.mean);
  // Divides by n - 1, the sample's estimate of the spread, and takes the t factor for the same n -
  // 1 degrees of freedom. ci95 is the half-width: the interval runs from mean - ci95 to mean +
  // ci95.
  m.sd = std::sqrt(squares / (m.n - 1));
  m.ci95 = Student_t_975(m.n - 1) * m.sd / std::sqrt(m.n);
  return m;
}

bool Summarise(const fs::path& folder, Summary& summary, std::string& error) {
  std::optional<Experiment_plan> plan = Read_plan(folder, error);
  if (!plan) return false;
  // Clears what an earlier call left, but only once the plan has been read; a plan that cannot be
  // read leaves the caller's summary as it was.
  summary = Summary{};
  summary.replications = plan->replications;

  // The table: a row per replication that succeeded, a column per measure in the order the
  // reports name them.
  std::vector<std::string> columns;
  std::map<std::string, std::size_t> column_of;
  std::vector<std::map<std::size_t, double>> rows;
  for (int r = 1; r <= plan->replications; ++r) {
    Replication_status status;
    if (!Read_status(folder, r, status)) {
      summary.not_run.push_back(r);
      continue;
    }
    // Tested before success, so an interrupted replication is listed as stopped and never as
    // failed.
    if (status.stopped) {
      summary.stopped.push_back(status);
      continue;
    }
    Flat_report flat;
    if (status.succeeded) {
      std::ifstream in(Run_folder(folder, r) / "report.json", std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      // The report is read before the replication counts as succeeded. A missing file gives empty
      // text, which does not parse, so it ends up among the failed ones with the reason, just like
      // a damaged report.
      try {
        flat = Flatten_report(text.str());
      } catch (const nlohmann::json::exception& e) {
        status.succeeded = false;
        status.why = std::string("its report cannot be read: ") + e.what();
      }
    }
    if (!status.succeeded) {
      summary.failed.push_back(status);
      continue;
    }
    // Grows together with rows, one entry each per replication, so that rows[i] belongs to
    // succeeded[i] when the CSV is written.
    summary.succeeded.push_back(r);
    std::map<std::size_t, double> row;
    for (std::size_t i = 0; i < flat.columns.size(); ++i) {
      // A new name gets the next free index; a known one keeps its own. If report 1 names A and B
      // and report 2 names A and C, C becomes column 2 and the second row has no entry for column
      // 1. A name repeated within one report keeps its last value.
      auto [at, added] = column_of.emplace(flat.columns[i], columns.size());
      if (added) columns.push_back(flat.columns[i]);
      row[at->second] = flat.values[i];
    }
    rows.push_back(row);
  }

  std::string csv = "replication";
  for (const std::string& column : columns) csv += "," + Field(column);
  csv += "\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    csv += std::to_string(summary.succeeded[i]);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // A measure the report did not give is an empty cell, which differs from a measured 0.
      auto at = rows[i].find(c);
      csv += "," + (at == rows[i].end() ? std::string() : Number(at->second));
    }
    csv += "\n";
  }

  ordered_json measures = ordered_json::object();
  // Holds only the values present, so a measure's n can be smaller than the number of succeeded
  // replications. It is at least 1, as a column exists only once a row has a value for it.
  std::vector<std::vector<double>> values(columns.size());
  for (const auto& row : rows)
    for (const auto& [c, value] : row) values[c].push_back(value);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    Measure_summary m = Summarise_values(columns[c], values[c]);
    summary.measures.push_back(m);
    // From a single value the spread is unknown: null says so, where the 0 in the struct would
    // read as no spread at all.
    ordered_json spread = m.n >= 2 ? ordered_json(m.sd) : ordered_json(nullptr);
    ordered_json interval = m.n >= 2 ? ordered_json(m.ci95) : ordered_json(nullptr);
    measures[columns[c]] = {{"mean", m.mean}, {"sd", spread}, {"ci95", interval},
                            {"min", m.min},   {"max", m.max}, {"n", m.n}};
  }
  ordered_json json = {{"program", plan->name},
                       {"replications", plan->replications},
                       {"succeeded", summary.succeeded.size()},
                       {"failed", ordered_json::array()},
                       {"stopped", ordered_json::array()},
                       {"not run", summary.not_run},
                       {"measures", measures}};
  for (const Replication_status& status : summary.failed)
    json["failed"].push_back(Status_json(status, folder));
  for (const Replication_status& status : summary.stopped)
    json["stopped"].push_back(Status_json(status, folder));

  if (!Write_whole(folder / "summary.csv", csv, error) ||
      !Write_whole(folder / "summary.json", json.dump(2) + "\n", error))
    return false;

  std::vector<Picture_measure> pictured;
  for (std::size_t c = 0; c < columns.size(); ++c)
    pictured.push_back({summary.measures[c], values[c]});
  Draw_summary(folder / "summary.png", plan->name, pictured, summary.picture_error);
  return true;
}
