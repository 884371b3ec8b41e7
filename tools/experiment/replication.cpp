/*
 * Takes one replication from an empty folder to a recorded status. Start_replication prepares the
 * run folder and forks, and the child turns itself into the program with its output going to files
 * there. Once the caller has waited for the process, Finish_replication judges it by its exit code
 * and report, writes status.json and clears a successful run's folder. Read_status gets that
 * status back, also from another process.
 */
#include "tools/experiment/replication.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Any key leaves a program's title page; the program then runs until it ends by itself.
constexpr const char* Script = "0 keys x\n1 run-to-end\n";

bool Prepare_folder(const Experiment_plan& plan, const fs::path& run, std::string& error) {
  std::error_code code;
  // A report.json left by an earlier run could otherwise pass for this run's report.
  fs::remove_all(run, code);
  fs::create_directories(run, code);
  if (code) {
    error = run.string() + " cannot be made: " + code.message();
    return false;
  }
  for (const std::string& file : plan.data_files) {
    // copy_file does not overwrite by default, so a file listed twice is an error here.
    fs::copy_file(plan.data_folder / file, run / file, code);
    if (code) {
      error = (plan.data_folder / file).string() + " cannot be copied: " + code.message();
      return false;
    }
  }
  std::ofstream(run / "script.txt") << Script;
  return true;
}

// In the new process, before the program: what can fail is told on its standard error.
[[noreturn]] void Become_program(const Experiment_plan& plan, const fs::path& run,
                                 int replication) {
  // With a group of its own, the program and the children that stay in it can be signalled
  // together, and a Ctrl-C at the terminal does not reach it directly.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);  // a runner that is killed takes its replications along
  int in = open("/dev/null", O_RDONLY);
  int out = open((run / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  int errors = open((run / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // chdir comes last because `run` may be a relative path, and the files above are opened through
  // it.
  if (in < 0 || out < 0 || errors < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
      dup2(errors, 2) < 0 || chdir(run.c_str()) != 0)
    _exit(126);
  // The signal mask survives both fork and exec. Without this the program would inherit the
  // runner's blocked TERM and could not be stopped by it.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  setenv("TALON_HOST", "headless", 1);
  // The script and report names are relative to the run folder, which is the working directory by
  // now.
  setenv("TALON_SCRIPT", "script.txt", 1);
  setenv("TALON_REPLICATION", std::to_string(replication).c_str(), 1);
  setenv("TALON_REPORT", "report.json", 1);
  if (plan.until.empty()) {
    // A value in the runner's own environment must not reach a replication whose plan sets none.
    unsetenv("TALON_UNTIL");
  } else {
    setenv("TALON_UNTIL", plan.until.c_str(), 1);
  }
  // execl returns only when it fails. The message then goes to stderr.txt, where
  // Finish_replication finds it as the reason.
  execl(plan.program.c_str(), plan.name.c_str(), static_cast<char*>(nullptr));
  std::fprintf(stderr, "experiment: %s cannot be started: %s\n", plan.program.c_str(),
               std::strerror(errno));
  // _exit leaves alone the stdio buffers copied from the runner, which exit would write a second
  // time.
  _exit(127);
}

// The last line of a file that is not empty: what a failed program said last.
std::string Last_line(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// A report cut off in the middle does not parse, and so counts as no report.
bool Report_readable(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  try {
    return ordered_json::parse(in).is_object();
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

pid_t Start_replication(const Experiment_plan& plan, const fs::path& folder, int replication,
                        std::string& error) {
  fs::path run = Run_folder(folder, replication);
  if (!Prepare_folder(plan, run, error)) return -1;
  pid_t child = fork();
  if (child < 0) error = std::string("no process can be started: ") + std::strerror(errno);
  // The child never returns from this call, so only the runner reaches the return below, with the
  // child's pid or -1.
  if (child == 0) Become_program(plan, run, replication);
  return child;
}

Replication_status Finish_replication(const fs::path& folder, int replication, int wait_status,
                                      double seconds, bool stopped) {
  fs::path run = Run_folder(folder, replication);
  Replication_status status;
  status.replication = replication;
  // A program ended by TERM (15) gets 143, one ended by KILL (9) gets 137.
  status.exit_code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status)
                                            : 128 + WTERMSIG(wait_status);
  status.seconds = seconds;
  status.stopped = stopped;
  bool report = Report_readable(run / "report.json");
  status.succeeded = !stopped && status.exit_code == 0 && report;
  if (!status.succeeded) {
    status.why = stopped ? "stopped" : Last_line(run / "stderr.txt");
    // With exit code 0 the last line on standard error need not explain anything, so the missing
    // report is named instead.
    if (!stopped && status.exit_code == 0 && !report) status.why = "no report was written";
  }
  ordered_json json = {{"replication", replication},       {"exit code", status.exit_code},
                       {"seconds", seconds},               {"succeeded", status.succeeded},
                       {"stopped", stopped},               {"why", status.why}};
  std::string error;
  Write_whole(run / "status.json", json.dump(2) + "\n", error);
  // A failed or stopped run keeps all its files, for finding out what happened.
  if (status.succeeded) {
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(run, code)) {
      std::string name = entry.path().filename().string();
      if (name != "report.json" && name != "status.json") fs::remove_all(entry.path(), code);
    }
  }
  return status;
}

// False means no usable status yet, which lets a caller poll for it. `status` may then be partly
// filled and should not be used.
bool Read_status(const fs::path& folder, int replication, Replication_status& status) {
  std::ifstream in(Run_folder(folder, replication) / "status.json", std::ios::binary);
  if (!in) return false;
  try {
    ordered_json json = ordered_json::parse(in);
    status.replication = replication;
    status.exit_code = json.at("exit code").get<int>();
    status.seconds = json.at("seconds").get<double>();
    status.succeeded = json.at("succeeded").get<bool>();
    status.stopped = json.at("stopped").get<bool>();
    status.why = json.at("why").get<std::string>();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}
