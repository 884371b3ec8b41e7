#pragma once
// Fuzzing a reader: small valid files, mangled by seeded mutations the way a hand or a broken
// disk mangles them, fed to the reader one after another for a few seconds (TALON_FUZZ_SECONDS,
// longer in the sanitizer build, where a memory fault or undefined behaviour stops the test). A
// reader whose errors halt the program runs in this process with its halts caught
// (harness::Catch_halts): each input must be read or halt with an exit code the reader may give,
// and an input that hangs is ended by an alarm. The inputs are the same on every run; a failure
// shows the input that caused it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/host/harness.h"
#include "testing/files.h"

#ifndef TALON_FUZZ_SECONDS
#define TALON_FUZZ_SECONDS 1
#endif

namespace fuzz {

// Tokens that readers of numbers and lines tend to trip over.
inline const std::vector<std::string>& Tokens() {
  static const std::vector<std::string> tokens = {
      "0",      "-1",     "1",      "2",         "3",      "15",    "16",   "255",
      "32767",  "32768",  "-32768", "-32769",    "65535",  "65536", "2147483648",
      "99999999999999999999999", "0.5", "1.0001", "-0", "-0.0", "1e308", "1e309", "1E-400",
      "nan",    "inf",    ".",      "-",         "+",      "--5",   "e",    "0x",
      "0x7FFF", "0x8123", "0x5123", "0x1F80",    "#",      "\\",    "\x1a", "\r\n",
      "\n",     " ",      "\t",     "",          "\xc9",   "x",     "end",  "keys"};
  return tokens;
}

// Seeded mutations of the seed files: a token replaced, a token or a byte put in, a stretch cut
// out or repeated, a line repeated or dropped, the end cut off; one to four of them at a time.
class Mutator {
 public:
  explicit Mutator(std::vector<std::string> seeds) : seeds_(std::move(seeds)) {}

  std::string Next() {
    std::string text = seeds_[Below(seeds_.size())];
    for (std::size_t n = 1 + Below(4); n > 0; --n) Mutate(text);
    return text;
  }

 private:
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }

  // The start and end of a blank-separated word of `text`, at a random place.
  std::pair<std::size_t, std::size_t> Word(const std::string& text) {
    std::size_t at = Below(text.size());
    auto blank = [&](std::size_t i) { return static_cast<unsigned char>(text[i]) <= 32; };
    while (at < text.size() && blank(at)) ++at;
    std::size_t end = at;
    while (end < text.size() && !blank(end)) ++end;
    return {at, end};
  }

  std::pair<std::size_t, std::size_t> Line(const std::string& text) {
    std::size_t at = text.rfind('\n', Below(text.size()));
    at = at == std::string::npos ? 0 : at + 1;
    std::size_t end = text.find('\n', at);
    return {at, end == std::string::npos ? text.size() : end + 1};
  }

  void Mutate(std::string& text) {
    const std::string& token = Tokens()[Below(Tokens().size())];
    switch (Below(8)) {
      case 0:
      case 1: {
        auto [at, end] = Word(text);
        text.replace(at, end - at, token);
        break;
      }
      case 2: text.insert(Below(text.size() + 1), token); break;
      case 3:
        if (!text.empty()) text[Below(text.size())] = static_cast<char>(Below(256));
        break;
      case 4: {
        std::size_t at = Below(text.size() + 1);
        text.erase(at, Below(16));
        break;
      }
      case 5: {
        auto [at, end] = Line(text);
        text.insert(end, text.substr(at, end - at));
        break;
      }
      case 6: {
        auto [at, end] = Line(text);
        text.erase(at, end - at);
        break;
      }
      case 7: text.resize(Below(text.size() + 1)); break;
    }
  }

  std::vector<std::string> seeds_;
  std::mt19937 random_{20240611};
};

// `text` with its bytes outside printable ASCII escaped, for a failure message.
inline std::string Shown(const std::string& text) {
  std::string shown;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '\\') {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown;
}

// Runs `body`, which may halt: the exit code it halted with, 0 when it came back. A body that runs
// for more than ten seconds ends the test process (SIGALRM).
inline int Exit_code_of(const std::function<void()>& body) {
  alarm(10);
  int code = 0;
  try {
    body();
  } catch (const harness::Halted& halted) {
    code = halted.exit_code;
  }
  alarm(0);
  return code;
}

// Empty when `body` came back or halted with one of `codes`, else what went wrong.
inline std::string Ends_with(const std::function<void()>& body, const std::set<int>& codes) {
  int code = Exit_code_of(body);
  return codes.count(code) ? "" : "halted with exit code " + std::to_string(code);
}

// Feeds mutations of `seeds` to `check` for TALON_FUZZ_SECONDS; `check` returns empty for an
// input handled well, else what went wrong. Stops at the first failure, showing its input.
inline void Run(const std::vector<std::string>& seeds,
                const std::function<std::string(const std::string&)>& check) {
  Mutator mutator(seeds);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(TALON_FUZZ_SECONDS);
  int inputs = 0;
  for (const std::string& seed : seeds) {
    std::string fault = check(seed);
    ASSERT_TRUE(fault.empty()) << "a seed fails: " << fault << "\ninput: " << Shown(seed);
  }
  while (std::chrono::steady_clock::now() < until) {
    std::string input = mutator.Next();
    ++inputs;
    std::string fault = check(input);
    ASSERT_TRUE(fault.empty()) << "input " << inputs << ": " << fault
                               << "\ninput: " << Shown(input);
  }
  ::testing::Test::RecordProperty("inputs", inputs);
}

}  // namespace fuzz
