// The experiment runner's own cost per replication: the run folder made with carline's files,
// a program started there and waited for, its status written and the folder tidied, with a
// program that writes its report and ends at once; and the summary of 100 carline reports
// (the table, the figures and the picture), per report.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/experiment/plan.h"
#include "tools/experiment/runner.h"
#include "tools/experiment/summary.h"

namespace {

// A report as carline writes it: nine resources, a measure and two counters.
std::string Carline_report(int replication) {
  std::string resources;
  // The figures vary with the replication but keep their width: the utilisation's two digits run
  // from 51 to 65. Replication 8 gives Station 1 a utilisation of 0.52 (50 + 1 + 8 % 7), a queue
  // average of 1.8 and 708 seized.
  for (int i = 1; i <= 9; ++i)
    resources += std::string(i > 1 ? ",\n" : "") + "{\"name\": \"Station " + std::to_string(i) +
                 "\", \"capacity\": 1, \"utilisation\": 0." + std::to_string(50 + i + replication % 7) +
                 ", \"in use\": {\"average\": 0.5, \"maximum\": 1}, \"queue\": {\"average\": 1." +
                 std::to_string(replication % 10) + ", \"maximum\": 4}, \"seized\": " +
                 std::to_string(700 + replication % 50) + "}";
  return "{\"program\": \"carline\", \"replication\": " + std::to_string(replication) +
         ", \"start\": 0, \"end\": 9999.9, \"measured from\": 0, \"wall seconds\": 4,\n"
         "\"resources\": [" + resources + "],\n"
         "\"statistics\": [{\"title\": \"Bodies waiting at the booth\", \"minimum\": 0, "
         "\"maximum\": 4, \"average\": 0.8}],\n"
         "\"counters\": [{\"title\": \"Cars finished\", \"count\": " +
         std::to_string(740 + replication % 17) + "}, {\"title\": \"Crates carried off\", "
         "\"count\": 93}]}\n";
}

// Owns a temporary folder from construction to destruction, so it must outlive the timed loop that
// works in it.
struct Experiment_folder {
  fs::path path;
  Experiment_plan plan;

  explicit Experiment_folder(int replications) {
    std::string pattern = (fs::temp_directory_path() / "bench_experiment.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    // mkdtemp has replaced the X's in pattern in place, so the real name can be taken only now.
    path = pattern;
    std::string error;
    // Starts from carline's own plan; only the number of replications and the program are then
    // replaced, before the plan is written.
    plan = *Find_program("carline", error);
    plan.replications = replications;
    plan.program = path / "quick";
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is started.
    std::ofstream(plan.program) << "#!/bin/sh\necho '{}' > report.json\n";
    // A newly written file has no execute permission, and the script is started as a program.
    fs::permissions(plan.program, fs::perms::owner_all);
    Write_plan(path, plan, error);
  }
  ~Experiment_folder() {
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code error;
    fs::remove_all(path, error);
  }
};

void BM_Runner_per_replication(benchmark::State& state) {
  constexpr int Replications = 20;
  Experiment_folder folder(Replications);
  // The folder is made once, so every pass after the first runs where the earlier ones ran.
  for (auto _ : state) Run_replications(folder.plan, folder.path, 1, Replications, 1);
  state.SetItemsProcessed(state.iterations() * Replications);
  // An inverted rate is seconds per replication: 5 passes of 20 in 2 seconds are 50 a second,
  // shown as 0.02.
  state.counters["per replication"] = benchmark::Counter(
      static_cast<double>(state.iterations() * Replications),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Summary_per_replication(benchmark::State& state) {
  constexpr int Replications = 100;
  Experiment_folder folder(Replications);
  for (int r = 1; r <= Replications; ++r) {
    fs::create_directories(Run_folder(folder.path, r));
    std::ofstream(Run_folder(folder.path, r) / "report.json") << Carline_report(r);
    std::ofstream(Run_folder(folder.path, r) / "status.json")
        << "{\"exit code\": 0, \"seconds\": 4, \"succeeded\": true, \"stopped\": false, "
           "\"why\": \"\"}\n";
  }
  for (auto _ : state) {
    Summary summary;
    std::string error;
    if (!Summarise(folder.path, summary, error)) state.SkipWithError(error.c_str());
    // The picture's failure is reported apart from the result of Summarise, so it needs its own
    // check.
    if (!summary.picture_error.empty()) state.SkipWithError(summary.picture_error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * Replications);
  state.counters["per replication"] = benchmark::Counter(
      static_cast<double>(state.iterations() * Replications),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// Wall time, because the started programs spend their processor time in processes of their own.
BENCHMARK(BM_Runner_per_replication)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Summary_per_replication)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
