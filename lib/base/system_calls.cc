/*
 * Wraps open, read, write, close and fsync so that EINTR is dealt with in one place. Opening and
 * reading go through ThrowIfInterrupted before a retry and so may throw, while the writing,
 * closing and flushing functions are noexcept and return an errno value, 0 for success. Both
 * writers without an offset run the same loop, told by a flag whether a pending signal may end it.
 */
#include "base/system_calls.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "base/signal_flags.h"

namespace common {

int OpenRetrying(const std::string& path, int flags, mode_t mode) {
  int fd;
  // After a signal that does not end the run, such as SIGWINCH, ThrowIfInterrupted returns and the
  // open is tried again.
  while ((fd = open(path.c_str(), flags | O_CLOEXEC, mode)) < 0 &&
         errno == EINTR) {
    ThrowIfInterrupted();
  }
  return fd;
}

ssize_t ReadSome(int fd, char* data, std::size_t size) {
  ssize_t got;
  while ((got = read(fd, data, size)) < 0 && errno == EINTR) {
    ThrowIfInterrupted();
  }
  return got;
}

ssize_t ReadAllAt(int fd, char* data, std::size_t size, off_t offset) {
  std::size_t got = 0;
  while (got < size) {
    // Asks only for the rest: with 10 bytes wanted at offset 100 and 4 read, the next call asks
    // for 6 at 104.
    const ssize_t n =
        pread(fd, data + got, size - got, offset + static_cast<off_t>(got));
    if (n < 0) {
      if (errno != EINTR) return -1;
      ThrowIfInterrupted();
      continue;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

namespace {

int WriteWhole(int fd, const char* data, std::size_t size,
               bool stop_at_signal) noexcept {
  // A regular file never waits for room: only a pipe, a terminal or a
  // socket is written piece by piece.
  struct stat status {};
  if (stop_at_signal && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    stop_at_signal = false;
  }
  while (size > 0) {
    std::size_t chunk = size;
    if (stop_at_signal) {
      // A wait for room that a signal ends, whenever it comes, then no more
      // than a pipe with room takes without blocking.
      if (WaitForOutput(fd) == Wait::kSignal) {
        // Takes a stop or continuation, whose flag would otherwise end the next wait at once and
        // keep the loop spinning.
        StopIfSuspended();
        // The signal stays pending for a later ThrowIfInterrupted; how much was already written is
        // not told to the caller.
        if (PendingSignal() != 0) return EINTR;
        continue;
      }
      chunk = std::min<std::size_t>(size, PIPE_BUF);
    }
    const ssize_t written = write(fd, data, chunk);
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        // With stop_at_signal the next pass waits in WaitForOutput; without it, this poll keeps a
        // full pipe from being retried in a busy loop.
        if (errno == EAGAIN && !stop_at_signal) {
          pollfd entry{.fd = fd, .events = POLLOUT, .revents = 0};
          poll(&entry, 1, -1);
        }
        continue;
      }
      return errno;
    }
    if (written == 0) return ENOSPC;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

int WriteAll(int fd, const char* data, std::size_t size) noexcept {
  return WriteWhole(fd, data, size, false);
}

int WriteAllUnlessInterrupted(int fd, const char* data,
                              std::size_t size) noexcept {
  return WriteWhole(fd, data, size, true);
}

int WriteAllAt(int fd, const char* data, std::size_t size,
               off_t offset) noexcept {
  while (size > 0) {
    const ssize_t written = pwrite(fd, data, size, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    data += written;
    offset += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int CloseReporting(int fd) noexcept {
  // Closing again after EINTR could hit a descriptor number that another thread has just been
  // given.
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

int SyncFile(int fd) noexcept {
  while (fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int SyncFolderOf(const std::string& path) noexcept {
  int fd;
  while ((fd = open(FolderOf(path).c_str(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0 &&
         errno == EINTR) {
  }
  if (fd < 0) return errno;
  int error = SyncFile(fd);
  // Some file systems cannot flush a folder; its entries are then as safe
  // as that file system makes them.
  if (error == EINVAL || error == EROFS) error = 0;
  close(fd);
  return error;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Taking the part before the slash would give an empty name here: "/x" lies in "/".
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace common
