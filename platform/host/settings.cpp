/*
 * Turns the environment into one Host_settings. Settings runs Read on first use and keeps the
 * result, so later changes to the environment have no effect. Read takes the variables in turn,
 * and the first malformed one goes to Refuse, which names it and exits with code 2. An empty
 * variable counts as unset. The window choice comes first, since the default rate is derived from
 * it.
 */
#include "platform/host/settings.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/experiment.h"
#include "platform/host/time_number.h"
#include "platform/host/whole_number.h"

namespace {

[[noreturn]] void Refuse(const char* variable, const char* value, const char* expected) {
  std::fprintf(stderr, "talon: %s=%s is not %s\n", variable, value, expected);
  std::exit(2);
}

// Every whole-number setting: one rule for all, that of the script's numbers (whole_number.h).
int Setting_number(const char* variable, const char* value, int low, int high) {
  std::optional<long long> n = Whole_number(value, low, high);
  if (!n) {
    // The longest text, with two 11-character ints, takes 46 characters and the terminator.
    char expected[64];
    std::snprintf(expected, sizeof expected, "a whole number from %d to %d", low, high);
    Refuse(variable, value, expected);
  }
  return static_cast<int>(*n);
}

// 2000 is a leap year by the second test; 2100 would fail both.
bool Leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Days_in_month(int year, int month) {
  constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be 1 to 12: the table index is not checked here.
  return month == 2 && Leap_year(year) ? 29 : Days[month - 1];
}

// YYYY-MM-DDTHH:MM:SS exactly, a date that exists (1980 to 2099, the years of a DOS clock).
std::optional<Clock_reading> Clock_setting(std::string_view text) {
  constexpr std::string_view Form = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != Form.size()) return std::nullopt;
  for (std::size_t i = 0; i < Form.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    // A 'd' in Form stands for a digit, other characters for themselves. Past this loop, field can
    // subtract '0' without checking.
    if (Form[i] == 'd' ? !digit : text[i] != Form[i]) return std::nullopt;
  }
  auto field = [text](std::size_t at, std::size_t length) {
    int value = 0;
    for (char c : text.substr(at, length)) value = value * 10 + (c - '0');
    return value;
  };
  // Offsets follow Form: in 1999-12-31T23:59:58, field(5, 2) reads 12 and field(17, 2) reads 58.
  Clock_reading c{field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2)};
  // The month's range is tested before Days_in_month uses it. 2023-02-29 has the right form but
  // fails here, as that February has 28 days.
  if (c.year < 1980 || c.year > 2099 || c.month < 1 || c.month > 12 || c.day < 1 ||
      c.day > Days_in_month(c.year, c.month) || c.hour > 23 || c.minute > 59 || c.second > 59)
    return std::nullopt;
  return c;
}

bool Ends_with(const char* text, const char* ending) {
  std::size_t length = std::strlen(text), end = std::strlen(ending);
  // The length test comes first, so the pointer never steps back before the start of the text.
  // Case is ignored.
  return length >= end && strcasecmp(text + length - end, ending) == 0;
}

Host_settings Read() {
  Host_settings s;
  const char* host = std::getenv("TALON_HOST");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (host == nullptr || *host == '\0') {
    // With no host named, either display variable being non-empty chooses a window, and
    // window_asked stays false.
    s.window = (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
  } else if (std::strcmp(host, "window") == 0) {
    s.window = true;
    s.window_asked = true;
  } else if (std::strcmp(host, "headless") == 0) {
    s.window = false;
  } else {
    Refuse("TALON_HOST", host, "window or headless");
  }
  if (const char* script = std::getenv("TALON_SCRIPT")) s.script = script;
  if (const char* scale = std::getenv("TALON_SCALE"); scale && *scale)
    s.scale = Setting_number("TALON_SCALE", scale, 1, 16);
  s.rate = s.window ? 60 : 0;
  if (const char* rate = std::getenv("TALON_RATE"); rate && *rate) {
    // An explicit 0 turns pacing off even in a window; rate_asked tells it from the headless
    // default.
    s.rate = Setting_number("TALON_RATE", rate, 0, 1000);
    s.rate_asked = true;
  }
  if (const char* clock = std::getenv("TALON_CLOCK"); clock && *clock) {
    std::optional<Clock_reading> c = Clock_setting(clock);
    if (!c) Refuse("TALON_CLOCK", clock, "a date and time YYYY-MM-DDTHH:MM:SS that exists");
    s.clock = c;
  }
  if (const char* trace = std::getenv("TALON_TRACE"); trace && *trace) {
    if (std::strcmp(trace, "1") != 0 && std::strcmp(trace, "0") != 0)
      Refuse("TALON_TRACE", trace, "0 or 1");
    s.trace = *trace == '1';
  }
  if (const char* record = std::getenv("TALON_RECORD"); record && *record) {
    // recording::Start steps back four characters from the end of this name without a length
    // check, and relies on this test.
    if (!Ends_with(record, ".mp4") && !Ends_with(record, ".mkv"))
      Refuse("TALON_RECORD", record, "a file name ending in .mp4 or .mkv");
    s.record = record;
  }
  if (const char* every = std::getenv("TALON_RECORD_EVERY"); every && *every)
    s.record_every = Setting_number("TALON_RECORD_EVERY", every, 1, 10000);
  if (const char* replication = std::getenv("TALON_REPLICATION"); replication && *replication)
    s.replication =
        Setting_number("TALON_REPLICATION", replication, 0, Last_replication);
  if (const char* report = std::getenv("TALON_REPORT"); report && *report) {
    if (!Ends_with(report, ".json")) Refuse("TALON_REPORT", report, "a file name ending in .json");
    s.report = report;
  }
  if (const char* until = std::getenv("TALON_UNTIL"); until && *until) {
    s.until = Time_number(until);
    if (!s.until) Refuse("TALON_UNTIL", until, "a time from 0 on (such as 5000 or 2.5)");
  }
  return s;
}

}  // namespace

const Host_settings& Settings() {
  static const Host_settings settings = Read();
  return settings;
}
