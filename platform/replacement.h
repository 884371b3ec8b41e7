#pragma once
// A file written whole in place of another. The new bytes go to a temporary file beside the file
// they replace (the file a symbolic link names, not the link), which takes the old file's
// permissions and is renamed over it only when it is complete. Until then, and for good when the
// run ends first, the old file stands as it was.
#include <cstdio>
#include <string>

class Replacement {
 public:
  Replacement() = default;
  ~Replacement();  // an unfinished replacement is abandoned
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Starts replacing the file at `path`. False, with `Error()` set, when the file or its folder may
  // not be written (EACCES, EISDIR, ...). A path that names something other than a plain file (a
  // device, a pipe) is written directly: there is nothing to keep.
  bool Start(const std::string& path);
  std::FILE* File() const { return file_; }
  // Where the new bytes go, for a writer that opens the file itself: the temporary file, or the
  // target when it is written directly.
  const std::string& Path() const { return temporary_.empty() ? target_ : temporary_; }
  // Closes the new file and puts it in place. False, with `Error()` set, when a write failed or
  // the rename did; the old file then stands.
  bool Finish();
  void Abandon();  // the new bytes are dropped, the old file stands
  int Error() const { return error_; }  // errno of the last failure

 private:
  std::FILE* file_ = nullptr;
  std::string target_;     // the file that is replaced, symbolic links followed
  std::string temporary_;  // empty when the target is written directly
  int error_ = 0;
};

// Abandons every replacement not yet finished: the end of a run that stops half way.
void Abandon_replacements();

// Removes the temporary file of every replacement not yet finished, and nothing else: for a signal
// handler on the program's thread that ends the process at once (it calls nothing but unlink).
void Remove_temporaries_now();
