/*
 * Carries file system calls through interruptions and partial writes to one final result.
 * OpenRetrying can throw from its loop; the noexcept functions just go on after EINTR and return
 * the error number, so callers need not read errno. SyncFolderOf combines FolderOf, an open and
 * SyncFile.
 */
#include "common/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/terminal.h"

namespace common {

int OpenRetrying(const std::string& path, int flags, mode_t mode) {
  int fd;
  while ((fd = open(path.c_str(), flags | O_CLOEXEC, mode)) < 0 &&
         errno == EINTR) {
    // Throws if a signal to end the run is pending; after any other, such as a resize, it returns
    // and the open is tried again.
    ThrowIfInterrupted();
  }
  return fd;
}

int WriteAll(int fd, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Without this, a write that takes nothing would be repeated for ever.
    if (written == 0) return ENOSPC;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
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
    // The offset moves along with the data: if 4 of 10 bytes at offset 100 are taken, the next
    // call writes 6 at 104.
    offset += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int SyncFile(int fd) noexcept {
  while (fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int SyncFolderOf(const std::string& path) noexcept {
  int fd;
  // This loop must not call ThrowIfInterrupted: an exception leaving a noexcept function ends the
  // program.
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

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result can always be
// opened as a path and is never empty.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A path that ends in a slash gives an empty name.
std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace common
