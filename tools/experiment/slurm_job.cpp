/*
 * Builds the command lines and the shell script that hand replications to Slurm, and turns the
 * commands' text output back into numbers and states. Submit_array writes the script, submits it
 * and yields a job id; Look_at, Ask_to_stop and Cancel then take that id as their only link to the
 * array, as nothing is kept here between calls. Array_tasks and the script's own arithmetic must
 * agree on how the replications are split, or some would be left out.
 */
#include "tools/experiment/slurm_job.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "tools/experiment/command.h"

namespace {

// A word for sh: in single quotes, each quote written as '\''.
std::string Quoted(const std::string& word) {
  // Between single quotes sh takes everything but the quote itself literally, so blanks and $ in a
  // folder's name need no more care: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// sbatch reads % in a file name as the start of a pattern; %% is the character itself.
std::string Without_patterns(const std::string& path) {
  std::string plain;
  for (char c : path) plain += c == '%' ? std::string("%%") : std::string(1, c);
  return plain;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The text "no message" stands in for empty output; as it is not made of digits, Submit_array also
// takes it for a refusal when sbatch prints no id.
std::string Last_line(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  return lines.empty() ? "no message" : lines.back();
}

// Array task t runs replications first + (t - 1) x per_task on, up to the plan's last, with the
// runner that wrote the script.
bool Write_batch_script(const Experiment_plan& plan, const fs::path& folder,
                        const Slurm_array& array, const fs::path& script, std::string& error) {
  std::error_code code;
  // The link is resolved here because inside the script /proc/self/exe would name another program,
  // not this runner.
  fs::path runner = fs::read_symlink("/proc/self/exe", code);
  if (code) {
    error = "the runner's own file cannot be found: " + code.message();
    return false;
  }
  // With first 2, 4 per task and 10 replications, task 3 starts at 2 + 2 x 4 = 10 and would end at
  // 13, so last is cut to 10. The exec matters for stopping: the runner takes the shell's place,
  // so a signal sent to the batch script reaches the runner itself.
  std::string text =
      "#!/bin/sh\n"
      "# One task of the experiment's Slurm array: its replications, one after the other.\n"
      "first=$((" + std::to_string(array.first) + " + (SLURM_ARRAY_TASK_ID - 1) * " +
      std::to_string(array.per_task) + "))\n"
      "last=$((first + " + std::to_string(array.per_task - 1) + "))\n"
      "[ \"$last\" -le " + std::to_string(plan.replications) + " ] || last=" +
      std::to_string(plan.replications) + "\n"
      "exec " + Quoted(runner.string()) + " run " + Quoted(folder.string()) +
      " \"$first\" \"$last\" --jobs 1\n";
  if (!Write_whole(script, text, error)) return false;
  if (chmod(script.c_str(), 0755) != 0) {
    error = script.string() + " cannot be made executable";
    return false;
  }
  return true;
}

}  // namespace

// Rounds up, so a last, shorter stretch still gets a task: replications 2 to 10 at 4 per task give
// (10 - 2 + 4) / 4 = 3. per_task must be 1 or more.
int Array_tasks(const Experiment_plan& plan, const Slurm_array& array) {
  return (plan.replications - array.first + array.per_task) / array.per_task;
}

std::optional<std::string> Submit_array(const Experiment_plan& plan, const fs::path& folder,
                                        const Slurm_array& array, std::string& error) {
  fs::path slurm = folder / "slurm";
  std::error_code code;
  // The directory has to exist before the submission: it holds the script, and Slurm does not make
  // a missing directory for the tasks' output. One that is already there is no error.
  fs::create_directories(slurm, code);
  if (code) {
    error = slurm.string() + " cannot be made: " + code.message();
    return std::nullopt;
  }
  fs::path script = slurm / "batch.sh";
  if (!Write_batch_script(plan, folder, array, script, error)) return std::nullopt;
  // Only the folder's part of the output path is escaped; the %a added after it must stay a
  // pattern, which Slurm replaces by the task's number so that each task has its own file.
  std::vector<std::string> words = {"sbatch",
                                    "--parsable",
                                    "--array=1-" + std::to_string(Array_tasks(plan, array)),
                                    "--job-name=" + plan.name,
                                    "--ntasks=1",
                                    "--cpus-per-task=1",
                                    "--chdir=" + folder.string(),
                                    "--output=" + Without_patterns(slurm.string()) + "/task-%a.out"};
  if (!array.partition.empty()) words.push_back("--partition=" + array.partition);
  words.push_back(script.string());
  Command_output sbatch = Run_command(words);
  if (!sbatch.started) {
    error = "sbatch (Slurm's submission command) cannot be started";
    return std::nullopt;
  }
  std::string job = Last_line(sbatch.out);
  job = job.substr(0, job.find(';'));  // "id;cluster" on a cluster of several
  if (sbatch.exit_code != 0 || job.empty() ||
      job.find_first_not_of("0123456789") != std::string::npos) {
    error = "sbatch refused the array: " + Last_line(sbatch.err);
    return std::nullopt;
  }
  return job;
}

// Three answers are possible: no answer (active then says nothing), answered without tasks (the
// array is over), and answered with tasks. The --array option gives each task its own line,
// waiting ones included, so R, R, PD means active with 2 running.
Array_state Look_at(const std::string& job) {
  Command_output squeue = Run_command({"squeue", "--noheader", "--array", "--jobs=" + job,
                                       "--format=%t"});
  Array_state state;
  if (!squeue.started) return state;
  if (squeue.exit_code != 0) {
    // A job that ended a while ago is forgotten: squeue no longer knows its id.
    state.answered = squeue.err.find("Invalid job id") != std::string::npos;
    return state;
  }
  state.answered = true;
  for (const std::string& line : Lines(squeue.out)) {
    state.active = true;
    if (line == "R") ++state.running;
  }
  return state;
}

int Partition_cores(const std::string& partition) {
  std::vector<std::string> words = {"sinfo", "--noheader", "--format=%P %C"};
  if (!partition.empty()) words.push_back("--partition=" + partition);
  Command_output sinfo = Run_command(words);
  if (!sinfo.started || sinfo.exit_code != 0) return 0;
  for (const std::string& line : Lines(sinfo.out)) {
    // "NAME A/I/O/T", the default partition's name marked with a star.
    std::istringstream in(line);
    std::string name, cores;
    in >> name >> cores;
    // A named partition takes the first line; otherwise lines are passed over until the starred
    // one. The total is what follows the last slash: 4/12/0/16 gives 16.
    if (!partition.empty() || name.ends_with('*')) {
      std::size_t slash = cores.rfind('/');
      return slash == std::string::npos ? 0 : std::atoi(cores.c_str() + slash + 1);
    }
  }
  return 0;
}

// The waiting tasks go first: cores freed by stopped tasks could otherwise start waiting ones that
// had missed the signal. With --batch the TERM goes to the batch script's process, which the exec
// has turned into the runner.
void Ask_to_stop(const std::string& job) {
  Run_command({"scancel", "--state=PENDING", job});
  Run_command({"scancel", "--batch", "--signal=TERM", job});
}

void Cancel(const std::string& job) { Run_command({"scancel", job}); }
