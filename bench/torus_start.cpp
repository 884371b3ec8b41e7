// The torus program's start as a user meets it: a headless run from its start to the first `q`
// (the banner left with x, then q), one process after another. Each run's wall time is an
// iteration; `peak_MiB` is the largest peak resident memory of a run. Beside it: the same run
// recording to an MP4 file (what opening the encoder costs when it is asked for), and a process
// that does nothing (the machine's floor for starting a program at all).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_folder.h"

extern char** environ;

namespace {

std::filesystem::path Torus_model() {
  return std::filesystem::path(__FILE__).parent_path() / ".." / "apps" / "models" / "torus.3d";
}

// Runs `program` with `settings` as its whole environment and waits for it: its peak resident
// memory in KiB, or -1 when it did not end with code 0.
long Run(const char* program, const std::vector<std::string>& settings) {
  std::vector<char*> environment;
  for (const std::string& s : settings) environment.push_back(const_cast<char*>(s.c_str()));
  environment.push_back(nullptr);
  char* arguments[] = {const_cast<char*>(program), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int spawned = posix_spawn(&child, program, &files, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

void Start(benchmark::State& state, const char* program, std::vector<std::string> settings) {
  Run_folder folder{"bench_torus_start", {Torus_model()}};
  std::ofstream("quit.txt") << "0 keys x\n1 keys q\n";
  long peak = 0;
  for (auto _ : state) {
    long kib = Run(program, settings);
    if (kib < 0) {
      state.SkipWithError("the run did not end with code 0");
      return;
    }
    peak = std::max(peak, kib);
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
}

const std::vector<std::string> Headless = {"TALON_HOST=headless", "TALON_SCRIPT=quit.txt"};

void BM_Start_to_q(benchmark::State& state) { Start(state, TALON_TORUS, Headless); }
BENCHMARK(BM_Start_to_q)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Start_to_q_recorded(benchmark::State& state) {
  std::vector<std::string> settings = Headless;
  settings.push_back("TALON_RECORD=start.mp4");
  Start(state, TALON_TORUS, settings);
}
BENCHMARK(BM_Start_to_q_recorded)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Start_nothing(benchmark::State& state) { Start(state, "/bin/true", {}); }
BENCHMARK(BM_Start_nothing)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
