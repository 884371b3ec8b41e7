// experiment: replications of a simulation program, each drawing from its own stretch of the
// random stream, run side by side headless to their end, and their summary.
//
//   experiment PROGRAM --replications N [--jobs J] [--until T] [--out DIR]
//   experiment PROGRAM --replications N --slurm [--per-task K] [--partition P] [--until T]
//              [--out DIR]     the same replications as a Slurm job array, K to a task
//
// The same in three steps, for a batch system that runs the replications itself:
//   experiment prepare PROGRAM --replications N [--until T] --out DIR    DIR and its plan
//   experiment run DIR FIRST LAST [--jobs J]     replications FIRST to LAST of DIR's plan
//   experiment summarise DIR                      DIR's summary from the replications that ended
//
// Exit codes: 0 when every replication succeeded and the summary is whole, 1 when one failed or
// the picture could not be drawn, 2 for a wrong command, a folder that cannot be used or an
// array that Slurm does not take, 130 or 143 when Ctrl-C or TERM stopped the runs (the summary of
// those that ended is written).
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/time_number.h"
#include "platform/host/whole_number.h"
#include "tools/experiment/command.h"
#include "tools/experiment/plan.h"
#include "tools/experiment/runner.h"
#include "tools/experiment/slurm.h"
#include "tools/experiment/summary.h"

namespace {

constexpr int Most_replications = 1023;  // the replications the random stream has room for

[[noreturn]] void Usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "experiment: %s\n", why.c_str());
  std::fprintf(stderr,
               "usage: experiment PROGRAM --replications N [--jobs J] [--until T] [--out DIR]\n"
               "       experiment PROGRAM --replications N --slurm [--per-task K] [--partition P]\n"
               "                  [--until T] [--out DIR]\n"
               "  runs replications 1 to N (at most %d) of a simulation program headless, J at a\n"
               "  time (default: every core), each to its end or to simulated time T, and writes\n"
               "  summary.csv, summary.json and summary.png into DIR (default: a new folder\n"
               "  under build/experiments/); with --slurm as a Slurm job array of tasks of K\n"
               "  replications (default: so many that a task runs ten seconds or more), in\n"
               "  partition P (default: the cluster's), DIR on storage every node sees\n",
               Most_replications);
  std::exit(2);
}

struct Options {
  std::vector<std::string> words;  // what is not an option
  int replications = 0;
  int jobs = 0;
  std::string until;
  std::string out;
  bool slurm = false;
  int per_task = 0;
  std::string partition;
};

int Number(const std::string& option, const std::string& text, int low, int high) {
  std::optional<long long> n = Whole_number(text, low, high);
  if (!n)
    Usage(option + " " + text + ": not a whole number from " + std::to_string(low) + " to " +
          std::to_string(high));
  return static_cast<int>(*n);
}

Options Parse(int argc, char** argv, int from) {
  Options o;
  for (int i = from; i < argc; ++i) {
    std::string word = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(word + " wants a value");
      return argv[++i];
    };
    if (word == "--replications") {
      o.replications = Number(word, value(), 1, Most_replications);
    } else if (word == "--jobs") {
      o.jobs = Number(word, value(), 1, 4096);
    } else if (word == "--until") {
      o.until = value();
      if (!Time_number(o.until))
        Usage("--until " + o.until + ": not a time from 0 on (such as 5000 or 2.5)");
    } else if (word == "--out") {
      o.out = value();
    } else if (word == "--slurm") {
      o.slurm = true;
    } else if (word == "--per-task") {
      o.per_task = Number(word, value(), 1, Most_replications);
    } else if (word == "--partition") {
      o.partition = value();
      if (o.partition.empty()) Usage("--partition wants a name");
    } else if (word.starts_with("--")) {
      Usage("there is no option " + word);
    } else {
      o.words.push_back(word);
    }
  }
  return o;
}

int Cores() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// A new folder under build/experiments, named after the program and the time.
fs::path New_folder(const std::string& program) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  fs::path base = Build_folder() / "experiments" / (program + "-" + stamp);
  fs::path folder = base;
  for (int n = 2; fs::exists(folder); ++n) folder = base.string() + "-" + std::to_string(n);
  return folder;
}

[[noreturn]] void Refuse(const std::string& why) {
  std::fprintf(stderr, "experiment: %s\n", why.c_str());
  std::exit(2);
}

// Makes the folder (it may exist, but empty) and writes its plan.
fs::path Prepare(const Options& o, bool out_required) {
  if (o.words.size() != 1) Usage(o.words.empty() ? "which program?" : "one program at a time");
  if (o.replications == 0) Usage("how many replications? (--replications N)");
  if (out_required && o.out.empty()) Usage("where? (--out DIR)");
  std::string error;
  std::optional<Experiment_plan> plan = Find_program(o.words[0], error);
  if (!plan) Refuse(error);
  plan->replications = o.replications;
  plan->until = o.until;
  fs::path folder = o.out.empty() ? New_folder(plan->name) : fs::absolute(o.out);
  std::error_code code;
  if (fs::exists(folder, code) && !fs::is_empty(folder, code))
    Refuse(folder.string() + " is not empty: an experiment goes into a folder of its own");
  fs::create_directories(folder, code);
  if (code) Refuse(folder.string() + " cannot be made: " + code.message());
  if (!Write_plan(folder, *plan, error)) Refuse(error);
  return folder;
}

// 128 + the signal that stopped the runs, 1 when one of `count` replications failed or did not
// end, else 0.
int Outcome_code(const Run_outcome& outcome, int count) {
  if (outcome.signal) return 128 + outcome.signal;
  for (const Replication_status& s : outcome.ended)
    if (!s.succeeded) return 1;
  return static_cast<int>(outcome.ended.size()) == count ? 0 : 1;
}

Experiment_plan Plan_of(const fs::path& folder) {
  std::string error;
  std::optional<Experiment_plan> plan = Read_plan(folder, error);
  if (!plan) Refuse(error);
  return *plan;
}

int Run(const fs::path& folder, int first, int last, int jobs) {
  Experiment_plan plan = Plan_of(folder);
  if (first < 1 || last > plan.replications || first > last)
    Refuse("the plan has replications 1 to " + std::to_string(plan.replications));
  return Outcome_code(Run_replications(plan, folder, first, last, jobs ? jobs : Cores()),
                      last - first + 1);
}

// The plan's replications as a Slurm array. A submission that Slurm refuses leaves the folder as
// it was before.
int Run_on_cluster(const Options& o, const fs::path& folder, bool folder_existed) {
  Experiment_plan plan = Plan_of(folder);
  std::string error;
  std::optional<Run_outcome> outcome = Run_on_slurm(plan, folder, {o.per_task, o.partition}, error);
  if (!outcome) {
    std::error_code code;
    if (folder_existed) {
      for (const fs::directory_entry& entry : fs::directory_iterator(folder, code))
        fs::remove_all(entry.path(), code);
    } else {
      fs::remove_all(folder, code);
    }
    Refuse(error);
  }
  return Outcome_code(*outcome, plan.replications);
}

std::string Numbers(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

// Writes the summary and says what it holds; 1 when a replication is missing from it or the
// picture was not drawn.
int Summarise_and_tell(const fs::path& folder) {
  Summary summary;
  std::string error;
  if (!Summarise(folder, summary, error)) Refuse(error);
  std::vector<int> failed, stopped;
  for (const Replication_status& s : summary.failed) failed.push_back(s.replication);
  for (const Replication_status& s : summary.stopped) stopped.push_back(s.replication);
  std::string line = std::to_string(summary.replications) + " replications: " +
                     std::to_string(summary.succeeded.size()) + " succeeded";
  if (!failed.empty()) line += ", " + std::to_string(failed.size()) + " failed (" + Numbers(failed) + ")";
  if (!stopped.empty())
    line += ", " + std::to_string(stopped.size()) + " stopped (" + Numbers(stopped) + ")";
  if (!summary.not_run.empty())
    line += ", " + std::to_string(summary.not_run.size()) + " not run";
  bool whole = summary.succeeded.size() == static_cast<std::size_t>(summary.replications);
  std::printf("%s%s\n", line.c_str(), whole ? "" : "; the summary has those that succeeded");
  std::printf("summary: %s/summary.csv, summary.json%s\n", folder.c_str(),
              summary.picture_error.empty() ? ", summary.png" : "");
  if (!summary.picture_error.empty())
    std::fprintf(stderr, "experiment: summary.png was not drawn: %s\n",
                 summary.picture_error.c_str());
  return whole && summary.picture_error.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") Usage("");
  std::string command = argv[1];
  if (command == "prepare") {
    Options o = Parse(argc, argv, 2);
    std::printf("%s\n", Prepare(o, true).c_str());
    return 0;
  }
  if (command == "run") {
    Options o = Parse(argc, argv, 2);
    if (o.words.size() != 3) Usage("run DIR FIRST LAST [--jobs J]");
    return Run(o.words[0], Number("FIRST", o.words[1], 1, Most_replications),
               Number("LAST", o.words[2], 1, Most_replications), o.jobs);
  }
  if (command == "summarise") {
    if (argc != 3) Usage("summarise DIR");
    return Summarise_and_tell(argv[2]);
  }
  Options o = Parse(argc, argv, 1);
  if (!o.slurm && (o.per_task || !o.partition.empty()))
    Usage("--per-task and --partition go with --slurm");
  if (o.slurm && o.jobs) Usage("--jobs is for this machine; a Slurm array takes --per-task");
  if (o.slurm && !On_path("sbatch"))
    Refuse("--slurm needs Slurm's sbatch, which is not on PATH (Debian's slurm-client has it)");
  std::error_code code;
  bool folder_existed = !o.out.empty() && fs::exists(o.out, code);
  fs::path folder = Prepare(o, false);
  std::printf("%s: %d replications into %s\n", o.words[0].c_str(), o.replications,
              folder.c_str());
  std::fflush(stdout);
  int ran = o.slurm ? Run_on_cluster(o, folder, folder_existed)
                    : Run(folder, 1, o.replications, o.jobs);
  int summed = Summarise_and_tell(folder);
  return ran > 1 ? ran : std::max(ran, summed);
}
