#include "sim/records.h"

#include <cmath>

#include "platform/dos.h"
#include "platform/real_text.h"

namespace {

constexpr std::size_t Title_length = 30;

// A new record of `variable` under `title` at the end of the list.
Recorded_variable* Append(Recorded_variable*& list, Real* variable, std::string_view title) {
  auto* record = new Recorded_variable;
  record->variable = variable;
  record->title = title;
  Recorded_variable** link = &list;
  while (*link) link = &(*link)->next;
  *link = record;
  return record;
}

}  // namespace

void Simulation::Trace_on() {
  if (trace_file == nullptr) trace_file = new Out_file("TRACE.LOG");
  trace_on = true;
  tracing = true;
  Note_cycle_work();
}

void Simulation::Trace_off() {
  trace_on = false;
  tracing = false;
  Note_cycle_work();
}

void Simulation::Trace(std::string_view line) {
  if (Tracing()) trace_file->Writeln(line);
}

void Simulation::Record_output(Real& variable, std::string_view title, Real interval) {
  Append(outputs, &variable, title.substr(0, Title_length));
  results_interval = interval;
  Note_cycle_work();
}

void Simulation::Add_statistic(Real& variable, std::string_view title) {
  Append(statistics, &variable, title.substr(0, Title_length));
  Note_cycle_work();
}

void Simulation::Add_measure(Real& variable, std::string_view title) {
  Append(measures, &variable, title);
}

void Simulation::Add_measure(Real (*value)(), std::string_view title) {
  Append(measures, nullptr, title)->function = value;
}

void Simulation::Add_counter(Real& variable, std::string_view title) {
  Append(counters, &variable, title);
}

void Simulation::Set_statistics_start(Real time) { statistics_start = time > 0 ? time : 0; }

void Simulation::Open_results() {
  results_file = new Out_file("Results.out");
  std::string header = "Time";
  for (Recorded_variable* r = outputs; r; r = r->next) header += " , " + r->title;
  results_file->Writeln(header);
}

void Simulation::Write_results_line() {
  std::string line = Real_text(Now);
  for (Recorded_variable* r = outputs; r; r = r->next) line += " , " + Real_text(*r->variable);
  results_file->Writeln(line);
}

// The next results time becomes the first multiple of the interval after Now; the intervals that
// passed since the last line are stepped over at once. An interval too small to move the time
// on leaves the next line to the next cycle.
void Simulation::Advance_results_time() {
  Real passed = std::floor((Now - next_results_time) / results_interval) + 1;
  next_results_time += passed * results_interval;
  if (next_results_time <= Now) next_results_time = Now + results_interval;
}

// The average is time-weighted over the span from the statistics start to Now: the value after
// the events at Now stands for the whole interval since the last update. At the start itself the
// span is empty and the average is the value.
void Simulation::Update_statistics() {
  for (Recorded_variable* r = statistics; r; r = r->next) {
    Real v = *r->variable;
    if (v < r->minimum) r->minimum = v;
    if (v > r->maximum) r->maximum = v;
    if (r->last_update < statistics_start) r->last_update = statistics_start;
    Real span = Now - statistics_start;
    r->average =
        span > 0
            ? (r->average * (r->last_update - statistics_start) + v * (Now - r->last_update)) / span
            : v;
    r->last_update = Now;
  }
}

void Simulation::Write_summary() {
  Writeln();
  Writeln("Results Summary : ");
  Writeln();
  Writeln("Title              min                  max                  average");
  Writeln("=====              ===                  ===                  =======");
  for (Recorded_variable* r = statistics; r; r = r->next)
    Writeln(r->title + "   " + Real_text(r->minimum) + "   " + Real_text(r->maximum) + "   " +
            Real_text(r->average));
}
