/*
 * Finds the program an experiment runs and keeps the experiment's plan as JSON in its folder.
 * Paths to programs, data and file lists start from the build folder of the running executable, so
 * the working directory matters only for a program given by path. Find_program leaves the
 * replications and the end time at their defaults for its caller to set. Write_plan and Read_plan
 * use the same keys, so a key changed in one must change in the other.
 */
#include "tools/experiment/plan.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::ordered_json;

fs::path Build_folder() {
  // The link names the running executable: /x/build/bin/runner gives /x/build after two steps up.
  // When it cannot be read, the result is an empty path.
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return self.parent_path().parent_path();
}

std::optional<Experiment_plan> Find_program(const std::string& program, std::string& error) {
  Experiment_plan plan;
  std::error_code code;
  // A path such as ./model is made absolute here because a replication changes its working
  // directory before it starts the program.
  plan.program = program.find('/') == std::string::npos ? Build_folder() / "bin" / program
                                                        : fs::absolute(program, code);
  plan.name = plan.program.filename().string();
  // The error from fs::absolute is tested first, as is_regular_file overwrites `code`.
  if (code || !fs::is_regular_file(plan.program, code) ||
      access(plan.program.c_str(), X_OK) != 0) {
    error = "there is no program \"" + program + "\" (" + plan.program.string() + ")";
    return std::nullopt;
  }
  plan.data_folder = Build_folder() / "run" / plan.name;
  // A missing list is no error: the loop then reads nothing and the program has no data files.
  std::ifstream list(Build_folder() / "programs" / (plan.name + ".data"));
  for (std::string file; std::getline(list, file);)
    if (!file.empty()) plan.data_files.push_back(file);
  return plan;
}

fs::path Plan_file(const fs::path& folder) { return folder / "experiment.json"; }

fs::path Run_folder(const fs::path& folder, int replication) {
  return folder / "runs" / std::to_string(replication);
}

bool Write_whole(const fs::path& file, const std::string& text, std::string& error) {
  fs::path temporary = file;
  // The temporary file is in the same folder, so the rename stays within one file system and a
  // reader finds either the old file or the whole new one.
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    // Closing before the test makes a failure to flush the last buffered text count as well.
    out.close();
    if (!out) {
      error = file.string() + " cannot be written: " + std::strerror(errno);
      return false;
    }
  }
  std::error_code code;
  fs::rename(temporary, file, code);
  if (code) {
    error = file.string() + " cannot be written: " + code.message();
    // This reuses `code`, so the message has to be built before it.
    fs::remove(temporary, code);
    return false;
  }
  return true;
}

bool Write_plan(const fs::path& folder, const Experiment_plan& plan, std::string& error) {
  ordered_json json = {{"program", plan.program.string()},
                       {"name", plan.name},
                       {"data folder", plan.data_folder.string()},
                       {"data files", plan.data_files},
                       {"replications", plan.replications},
                       {"until", plan.until}};
  return Write_whole(Plan_file(folder), json.dump(2) + "\n", error);
}

std::optional<Experiment_plan> Read_plan(const fs::path& folder, std::string& error) {
  std::ifstream in(Plan_file(folder), std::ios::binary);
  if (!in) {
    error = Plan_file(folder).string() + " cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  // Bad JSON, a missing key and a value of the wrong type all throw a json::exception, so a partly
  // filled plan is never returned.
  try {
    ordered_json json = ordered_json::parse(in);
    Experiment_plan plan;
    plan.program = json.at("program").get<std::string>();
    plan.name = json.at("name").get<std::string>();
    plan.data_folder = json.at("data folder").get<std::string>();
    plan.data_files = json.at("data files").get<std::vector<std::string>>();
    plan.replications = json.at("replications").get<int>();
    plan.until = json.at("until").get<std::string>();
    return plan;
  } catch (const nlohmann::json::exception& e) {
    error = Plan_file(folder).string() + " is not an experiment's plan: " + e.what();
    return std::nullopt;
  }
}
