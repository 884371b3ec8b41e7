#include "platform/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/signals_held.h"

namespace {

std::vector<Replacement*>& Unfinished() {
  static std::vector<Replacement*> unfinished;
  return unfinished;
}

// The file `path` stands for: symbolic links followed to their end, which need not exist yet.
bool Follow_links(std::filesystem::path path, std::string& target, int& error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      target = path.string();
      return true;
    }
    std::string to(static_cast<std::size_t>(status.st_size) + 1, '\0');
    ssize_t length = readlink(path.c_str(), to.data(), to.size());
    if (length < 0) {
      error = errno;
      return false;
    }
    to.resize(static_cast<std::size_t>(length));
    // A relative link counts from its own directory: /a/b pointing to c gives /a/c.
    path = std::filesystem::path(to).is_absolute() ? std::filesystem::path(to)
                                                   : path.parent_path() / to;
  }
  error = ELOOP;
  return false;
}

// The temporary files of unfinished replacements as plain strings, for Remove_temporaries_now.
// Only the program's thread changes them, and a signal handler that interrupts it finds each slot
// empty or holding a whole path. More replacements at once than slots go unlisted.
constexpr std::size_t Listed_temporaries = 64;
std::atomic<char*> listed[Listed_temporaries];

void List_temporary(const std::string& path) {
  char* copy = strdup(path.c_str());
  for (std::atomic<char*>& slot : listed) {
    char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, copy)) return;
  }
  std::free(copy);
}

void Unlist_temporary(const std::string& path) {
  for (std::atomic<char*>& slot : listed) {
    char* held = slot.load();
    if (held != nullptr && path == held) {
      slot.store(nullptr);
      std::free(held);
      return;
    }
  }
}

// The mask can only be read by setting it, so it is zero for a moment. A mask of 022 gives 0644,
// where mkstemp alone would leave 0600.
mode_t New_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

Replacement::~Replacement() { Abandon(); }

bool Replacement::Start(const std::string& path) {
  Abandon();
  error_ = 0;
  if (!Follow_links(path, target_, error_)) return false;
  struct stat old {};
  bool exists = stat(target_.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    error_ = EISDIR;
    return false;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    file_ = std::fopen(target_.c_str(), "wb");
    if (file_ == nullptr) error_ = errno;
    return file_ != nullptr;
  }
  // Renaming would replace a file that may not be written; it is refused as opening it would be.
  if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    error_ = errno;
    return false;
  }
  std::filesystem::path where(target_);
  std::string pattern =
      (where.parent_path() / ("." + where.filename().string() + ".XXXXXX")).string();
  int fd;
  {
    Signals_held held;  // from the file's creation until it is listed
    fd = mkstemp(pattern.data());
    if (fd >= 0) List_temporary(pattern);
  }
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  if (exists) {
    // The owner first, as changing it clears the set-id bits that the mode then restores. Only
    // root may give a file to another user; the mode carries over all the same.
    [[maybe_unused]] int owned = fchown(fd, old.st_uid, old.st_gid);
    fchmod(fd, old.st_mode & 07777);
  } else {
    fchmod(fd, New_file_mode());
  }
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    error_ = errno;
    close(fd);
    std::remove(pattern.c_str());
    Unlist_temporary(pattern);
    return false;
  }
  temporary_ = pattern;
  Unfinished().push_back(this);
  return true;
}

bool Replacement::Finish() {
  if (file_ == nullptr) return false;
  std::erase(Unfinished(), this);
  bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  if (written && !temporary_.empty() && fsync(fileno(file_)) != 0) written = false;
  if (!written) error_ = errno;
  if (std::fclose(file_) != 0 && written) {
    written = false;
    error_ = errno;
  }
  file_ = nullptr;
  std::string temporary = std::move(temporary_);
  temporary_.clear();
  if (temporary.empty()) return written;
  if (written && std::rename(temporary.c_str(), target_.c_str()) != 0) {
    written = false;
    error_ = errno;
  }
  if (!written) std::remove(temporary.c_str());
  Unlist_temporary(temporary);
  return written;
}

void Replacement::Abandon() {
  if (file_ == nullptr) return;
  std::erase(Unfinished(), this);
  std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) {
    std::remove(temporary_.c_str());
    Unlist_temporary(temporary_);
  }
  temporary_.clear();
}

void Abandon_replacements() {
  // Abandon erases from the list, so the loop runs over a copy.
  std::vector<Replacement*> unfinished = Unfinished();
  for (Replacement* replacement : unfinished) replacement->Abandon();
}

void Remove_temporaries_now() {
  for (std::atomic<char*>& slot : listed)
    if (char* path = slot.load()) unlink(path);
}
