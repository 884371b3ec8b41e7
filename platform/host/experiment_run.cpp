/*
 * Holds a run's settings, report path and draw counter in one state, built on first use and shared
 * by the simulation's calls and the host's start and end. experiment::Start fixes the report path
 * before the simulation runs, Write_report writes to it, and experiment::End prints notes on what
 * overran or stayed undone.
 */
#include "platform/host/experiment_run.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/experiment.h"
#include "platform/host/harness.h"
#include "platform/host/host.h"
#include "platform/host/settings.h"
#include "platform/replacement.h"

namespace {

struct Run_state {
  std::chrono::steady_clock::time_point power_on = std::chrono::steady_clock::now();
  Experiment_settings settings;
  std::string report_path;  // the report's file as an absolute path, once checked
  bool report_settled = false;  // written, or its failure told
  // Not owned: experiment::End reads the count through it, so the counter must live until the run
  // has ended.
  const uint64_t* draws = nullptr;
};

Run_state Read_state() {
  const Host_settings& host = Settings();
  Run_state s;
  // The report flag is not copied here; experiment::Start sets it once the file has passed its
  // trial.
  s.settings.replication = host.replication;
  s.settings.until = host.until;
  s.settings.trace = host.trace;
  return s;
}

Run_state& State() {
  static Run_state state = Read_state();
  return state;
}

}  // namespace

const Experiment_settings& Experiment() { return State().settings; }

std::string Program_name() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(program_invocation_short_name) : program.filename().string();
}

double Seconds_since_power_on() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - State().power_on)
      .count();
}

void Write_report(std::string_view text) {
  Run_state& s = State();
  if (s.report_path.empty()) return;
  Replacement file;
  // The order matters: File is used only after Start succeeds, and a short write skips Finish, so
  // a partial report is never put in place.
  bool written = file.Start(s.report_path) &&
                 std::fwrite(text.data(), 1, text.size(), file.File()) == text.size() &&
                 file.Finish();
  // Set before End_run, which halts and so reaches experiment::End; that would otherwise add that
  // no simulation ran to its end.
  s.report_settled = true;
  if (!written)
    host::End_run(4, "the report " + s.report_path + " could not be written: " +
                         std::strerror(file.Error() ? file.Error() : EIO));
}

void Watch_random_draws(const uint64_t* draws) { State().draws = draws; }

namespace harness {

void Set_experiment(int replication, const std::string& report, std::optional<double> until) {
  Run_state& s = State();
  s.settings.replication = replication;
  s.settings.until = until;
  s.settings.report = !report.empty();
  s.report_path = report.empty() ? "" : std::filesystem::absolute(report).string();
  s.report_settled = false;
}

}  // namespace harness

namespace experiment {

void Start() {
  const std::string& report = Settings().report;
  if (report.empty()) return;
  std::error_code error;
  std::filesystem::path target = std::filesystem::absolute(report, error);
  // Only started, never finished: this tests that the file can be written without replacing an
  // older one.
  Replacement trial;
  if (error || !trial.Start(target.string())) {
    std::fprintf(stderr, "talon: TALON_REPORT=%s cannot be written: %s\n", report.c_str(),
                 error ? error.message().c_str() : std::strerror(trial.Error()));
    std::exit(2);
  }
  State().report_path = target.string();
  State().settings.report = true;
}

void End() {
  Run_state& s = State();
  const Experiment_settings& settings = Experiment();
  // Exactly 4194304 draws still fit; draw 4194305 is the first of the next stretch. Replication
  // 1023 wraps round to 0, as (1023 + 1) % 1024 = 0.
  if (s.draws && *s.draws > Replication_stretch) {
    int next = (settings.replication + 1) % (Last_replication + 1);
    std::fprintf(stderr,
                 "talon: replication %d drew %llu random numbers, more than the %llu of its "
                 "stretch: the last of them are those of replication %d\n",
                 settings.replication, static_cast<unsigned long long>(*s.draws),
                 static_cast<unsigned long long>(Replication_stretch), next);
  }
  if (!s.report_path.empty() && !s.report_settled)
    std::fprintf(stderr, "talon: no report was written to %s, as no simulation ran to its end\n",
                 s.report_path.c_str());
}

}  // namespace experiment
