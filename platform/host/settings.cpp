#include "platform/host/settings.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Refuse(const char* variable, const char* value, const char* expected) {
  std::fprintf(stderr, "talon: %s=%s is not %s\n", variable, value, expected);
  std::exit(2);
}

int Whole_number(const char* variable, const char* value, int low, int high) {
  char* end = nullptr;
  long n = std::strtol(value, &end, 10);
  if (*value == '\0' || *end != '\0' || n < low || n > high) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "a whole number from %d to %d", low, high);
    Refuse(variable, value, expected);
  }
  return static_cast<int>(n);
}

Host_settings Read() {
  Host_settings s;
  const char* host = std::getenv("TALON_HOST");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (host == nullptr || *host == '\0') {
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
    s.scale = Whole_number("TALON_SCALE", scale, 1, 16);
  s.rate = s.window ? 60 : 0;
  if (const char* rate = std::getenv("TALON_RATE"); rate && *rate) {
    s.rate = Whole_number("TALON_RATE", rate, 0, 1000);
    s.rate_asked = true;
  }
  if (const char* clock = std::getenv("TALON_CLOCK"); clock && *clock) {
    Clock_reading c{};
    char tail = 0;
    if (std::sscanf(clock, "%4d-%2d-%2dT%2d:%2d:%2d%c", &c.year, &c.month, &c.day, &c.hour,
                    &c.minute, &c.second, &tail) != 6 ||
        c.year < 1980 || c.year > 2099 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > 31 || c.hour > 23 || c.minute > 59 || c.second > 59 || c.hour < 0 ||
        c.minute < 0 || c.second < 0)
      Refuse("TALON_CLOCK", clock, "a date and time YYYY-MM-DDTHH:MM:SS");
    s.clock = c;
  }
  if (const char* trace = std::getenv("TALON_TRACE"); trace && *trace) {
    if (std::strcmp(trace, "1") != 0 && std::strcmp(trace, "0") != 0)
      Refuse("TALON_TRACE", trace, "0 or 1");
    s.trace = *trace == '1';
  }
  if (const char* record = std::getenv("TALON_RECORD"); record && *record) {
    std::size_t length = std::strlen(record);
    const char* extension = length >= 4 ? record + length - 4 : "";
    if (strcasecmp(extension, ".mp4") != 0 && strcasecmp(extension, ".mkv") != 0)
      Refuse("TALON_RECORD", record, "a file name ending in .mp4 or .mkv");
    s.record = record;
  }
  if (const char* every = std::getenv("TALON_RECORD_EVERY"); every && *every)
    s.record_every = Whole_number("TALON_RECORD_EVERY", every, 1, 10000);
  return s;
}

}  // namespace

const Host_settings& Settings() {
  static const Host_settings settings = Read();
  return settings;
}
