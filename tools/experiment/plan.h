#pragma once
// An experiment's folder and its plan. The folder holds experiment.json (the plan), runs/R for
// replication R (its run folder while it runs; then, when it succeeded, only its report.json and
// status.json; all of it when it failed), and the summary: summary.csv, summary.json,
// summary.png.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct Experiment_plan {
  fs::path program;      // the program file, an absolute path
  std::string name;      // the program's name
  fs::path data_folder;  // its run folder, which holds the files every replication starts with
  std::vector<std::string> data_files;  // those files' names: its models, its tables
  int replications = 0;  // 1 to this
  std::string until;     // TALON_UNTIL for every replication; empty: the model's own end
};

// The program a name stands for: PROGRAM beside this runner (build/bin/PROGRAM), or the program
// file at a path (a name with a slash). The files it needs are those the build lists for the
// program of that name (build/programs/NAME.data), taken from its run folder (build/run/NAME).
// nullopt, with `error` set, when there is no such program.
std::optional<Experiment_plan> Find_program(const std::string& program, std::string& error);

// The build folder this runner belongs to (the parent of its bin/).
fs::path Build_folder();

fs::path Plan_file(const fs::path& folder);
fs::path Run_folder(const fs::path& folder, int replication);

// experiment.json, written whole; false, with `error` set, when it cannot be.
bool Write_plan(const fs::path& folder, const Experiment_plan& plan, std::string& error);
std::optional<Experiment_plan> Read_plan(const fs::path& folder, std::string& error);

// A file written whole under a temporary name beside it, then renamed into place.
bool Write_whole(const fs::path& file, const std::string& text, std::string& error);
