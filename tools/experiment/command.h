#pragma once
// Runs an outside program (Slurm's sbatch, squeue, scancel) with its arguments as they are, no
// shell between, and gives back what it wrote.
#include <string>
#include <vector>

struct Command_output {
  bool started = false;  // false: the program was not found on PATH or could not be started
  int exit_code = 0;     // its exit code, or 128 + the signal that ended it
  std::string out;       // its standard output
  std::string err;       // its standard error
};

// Runs words[0], looked up on PATH, with all signals at their defaults in it, and waits for it.
Command_output Run_command(const std::vector<std::string>& words);

// Whether a program of that name is on PATH.
bool On_path(const std::string& name);
