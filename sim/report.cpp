// The run's report (TALON_REPORT): one JSON object written when Run ends, with the run's times,
// every resource's use and queue, and the statistics, measures and counters the model registered.
// Resources and measures are sampled at the end of every cycle, once the cycle's activity has
// settled.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/experiment.h"
#include "sim/records.h"
#include "sim/resource.h"
#include "sim/seize.h"

namespace {

// A JSON number: the shortest text that reads back as the same Real; null for none.
std::string Number(Real value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
#if defined(__cpp_lib_to_chars)
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
#else
  // A C++ library without to_chars of a double (the web build's): the fewest digits that read
  // back, in printf's %g spelling.
  for (int digits = 1;; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (digits == 17 || std::strtod(text, nullptr) == value) return text;
  }
#endif
}

// The length of the UTF-8 sequence that starts `text`, 0 when it is none.
std::size_t Utf8_length(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

// A JSON string; a byte that is no part of UTF-8 text becomes the replacement character.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else if (c >= 0x80) {
      std::size_t length = Utf8_length(text.substr(i));
      out += length ? std::string(text.substr(i, length)) : "\uFFFD";
      i += length ? length : 1;
      continue;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out + "\"";
}

// Names of one list made unique, so that a table of every run can tell them apart: a second
// "Pit" becomes "Pit (2)".
class Names {
 public:
  std::string Unique(const std::string& name) {
    std::string unique = name;
    for (int n = 2; !taken_.insert(unique).second; ++n) unique = name + " (" + std::to_string(n) + ")";
    return unique;
  }

 private:
  std::set<std::string> taken_;
};

std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Figures(const Time_average& measure, Real from, Real end) {
  return "{\"average\": " + Number(measure.Average(from, end)) +
         ", \"maximum\": " + Number(measure.seen ? measure.maximum : NAN) + "}";
}

}  // namespace

void Simulation::Start_report() {
  run_start = Now;
  for (Resource* r = Resource::First(); r; r = r->Next()) {
    r->seized = 0;
    r->in_use_measure = r->queue_measure = r->capacity_measure = Time_average{};
  }
  for (Recorded_variable* list : {statistics, measures})
    for (Recorded_variable* v = list; v; v = v->next) v->measured = Time_average{};
}

void Simulation::Sample_report() {
  for (Resource* r = Resource::First(); r; r = r->Next()) r->queue_now = 0;
  for (Block_node* node = waiting; node; node = node->next)
    if (auto* seize = dynamic_cast<SeizeBlock*>(node->block))
      seize->resource->queue_now += seize->queue->length;
  Real from = statistics_start;
  for (Resource* r = Resource::First(); r; r = r->Next()) {
    r->in_use_measure.Sample(r->in_use, Now, from);
    r->queue_measure.Sample(r->queue_now, Now, from);
    r->capacity_measure.Sample(r->capacity, Now, from);
  }
  for (Recorded_variable* list : {statistics, measures})
    for (Recorded_variable* v = list; v; v = v->next) v->measured.Sample(v->Value(), Now, from);
}

std::string Simulation::Report_text() {
  const Real end = previous_time;  // the last time at which a cycle ran
  const Real from = statistics_start > run_start ? statistics_start : run_start;
  std::string text = "{\n";
  text += "  \"program\": " + Quoted(Program_name()) + ",\n";
  text += "  \"replication\": " + std::to_string(Experiment().replication) + ",\n";
  text += "  \"start\": " + Number(run_start) + ",\n";
  text += "  \"end\": " + Number(end) + ",\n";
  text += "  \"measured from\": " + Number(from) + ",\n";
  text += "  \"wall seconds\": " + Number(Seconds_since_power_on()) + ",\n";

  Names resource_names;
  std::string list;
  int number = 0;
  for (Resource* r = Resource::First(); r; r = r->Next()) {
    ++number;
    for (Time_average* measure : {&r->in_use_measure, &r->queue_measure, &r->capacity_measure})
      measure->Finish(from);
    std::string name = r->report_name.empty() ? Trimmed(r->name) : r->report_name;
    if (name.empty()) name = "Resource " + std::to_string(number);
    Real capacity = r->capacity_measure.Average(from, end);
    Real in_use = r->in_use_measure.Average(from, end);
    if (!list.empty()) list += ",\n";
    list += "    {\"name\": " + Quoted(resource_names.Unique(name)) +
            ", \"capacity\": " + Number(capacity) +
            ", \"utilisation\": " + Number(capacity > 0 ? in_use / capacity : NAN) +
            ",\n     \"in use\": " + Figures(r->in_use_measure, from, end) +
            ", \"queue\": " + Figures(r->queue_measure, from, end) +
            ", \"seized\": " + Number(r->seized) + "}";
  }
  text += "  \"resources\": [" + (list.empty() ? "" : "\n" + list + "\n  ") + "],\n";

  Names titles;
  list.clear();
  for (Recorded_variable* records : {statistics, measures}) {
    for (Recorded_variable* v = records; v; v = v->next) {
      v->measured.Finish(from);
      const Time_average& m = v->measured;
      if (!list.empty()) list += ",\n";
      list += "    {\"title\": " + Quoted(titles.Unique(v->title)) +
              ", \"minimum\": " + Number(m.seen ? m.minimum : NAN) +
              ", \"maximum\": " + Number(m.seen ? m.maximum : NAN) +
              ", \"average\": " + Number(m.Average(from, end)) + "}";
    }
  }
  text += "  \"statistics\": [" + (list.empty() ? "" : "\n" + list + "\n  ") + "],\n";

  list.clear();
  for (Recorded_variable* v = counters; v; v = v->next) {
    if (!list.empty()) list += ",\n";
    list += "    {\"title\": " + Quoted(titles.Unique(v->title)) +
            ", \"count\": " + Number(v->Value()) + "}";
  }
  text += "  \"counters\": [" + (list.empty() ? "" : "\n" + list + "\n  ") + "]\n";
  return text + "}\n";
}
