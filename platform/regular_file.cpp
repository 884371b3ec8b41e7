/*
 * Opens without waiting, checks kind and size, then reads to the end; every return after a
 * successful open closes the descriptor first.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The caller's errno arrives by value, so close cannot overwrite it.
Whole_file Failed(Whole_file::Outcome outcome, int fd, int error = 0) {
  close(fd);
  return {outcome, error, {}};
}

}  // namespace

Whole_file Read_regular_file(const std::string& name, uint64_t longest) {
  // Not blocking: the open of a pipe with no writer would wait for one.
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {Whole_file::Not_opened, errno, {}};
  struct stat status {};
  // Asked of the descriptor, not the name, so the file checked is the one read even if the name is
  // replaced meanwhile.
  if (fstat(fd, &status) != 0) return Failed(Whole_file::Not_read, fd, errno);
  if (!S_ISREG(status.st_mode)) return Failed(Whole_file::Not_regular, fd);
  if (static_cast<uint64_t>(status.st_size) > longest) return Failed(Whole_file::Too_long, fd);
  Whole_file file;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    // A signal came before any byte was transferred, so retrying loses nothing.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failed(Whole_file::Not_read, fd, errno);
    if (n == 0) break;
    file.text.append(buffer, static_cast<std::size_t>(n));
    if (file.text.size() > longest) return Failed(Whole_file::Too_long, fd);  // it grew
  }
  close(fd);
  return file;
}
