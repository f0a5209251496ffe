#include "files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/run_error.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "files/file_name.h"
#include "files/trusted_link.h"

namespace common {
namespace {

// flock(2), made again after a signal.  Held by another run (a lock not
// waited for): "Permission denied", the folder is not this run's to use.
void Lock(int fd, int operation, const std::string& concerns,
          const common::SourceLocation& where) {
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) {
      throw RunError(errno == EWOULDBLOCK ? ErrorKind::kPermissionDenied
                                          : ErrorKindFromErrno(errno),
                     concerns, errno, where);
    }
    ThrowIfInterrupted();
  }
}

}  // namespace

void FileLock::Release() noexcept {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

FileLock FileLock::LockFolder(const std::string& folder, bool wait,
                              const common::SourceLocation& where) {
  return LockFolder(folder, wait, folder, where);
}

FileLock FileLock::LockFolder(const std::string& folder, bool wait,
                              const std::string& concerns,
                              const common::SourceLocation& where) {
  const int fd = OpenRetrying(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    throw OpenFailure(errno, folder, concerns, where);
  }
  FileLock lock(fd);
  Lock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB, concerns, where);
  return lock;
}

FileLock FileLock::LockFileAt(const std::string& path,
                              const common::SourceLocation& where) {
  for (;;) {
    // O_NONBLOCK: a FIFO at the name must not stop the run here.
    int fd = OpenRetrying(TrustedLinkTarget(path, where),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) {
      fd = OpenRetrying(path,
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK);
      // Made meanwhile by another run, or a link to nothing.
      if (fd < 0 && errno == EEXIST) {
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
          throw RunError(ErrorKind::kPathFileAccessError, path, 0, where);
        }
        continue;
      }
    }
    if (fd < 0) {
      throw OpenFailure(errno, path, where);
    }
    FileLock lock(fd);
    struct stat locked {};
    if (fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      throw RunError(ErrorKind::kPathFileAccessError, path, 0, where);
    }
    Lock(fd, LOCK_EX, path, where);
    struct stat now {};
    if (stat(path.c_str(), &now) == 0 && now.st_dev == locked.st_dev &&
        now.st_ino == locked.st_ino) {
      return lock;
    }
    // Replaced while this run waited: lock the file that is there now.
  }
}

}  // namespace common
