// Exclusive locks between runs of the programs (flock(2), advisory, held
// until the lock is destroyed or the process ends, a killed run included).
#ifndef FILES_FILE_LOCK_H_
#define FILES_FILE_LOCK_H_

#include <string>

#include "base/source_location.h"

namespace common {

class FileLock {
 public:
  // The lock on a folder itself, for one run per folder.  A folder that
  // another run holds is "Permission denied" at once; with `wait` the lock
  // is waited for instead, for a moment's change of the folder's entries
  // that runs must make one at a time.
  // Its error names the folder, or `concerns`: the file whose work needs
  // the lock.
  static FileLock LockFolder(
      const std::string& folder, bool wait = false,
      const common::SourceLocation& where = common::SourceLocation::current());
  static FileLock LockFolder(
      const std::string& folder, bool wait, const std::string& concerns,
      const common::SourceLocation& where = common::SourceLocation::current());

  // The lock on the regular file that `path` names (a trusted link is
  // followed, trusted_link.h; a link to nothing is a "Path/File access
  // error"), waited for while another run holds it.  A file replaced by a
  // rename while this run waited is locked anew, so that the lock always
  // belongs to the file now at the name.  A missing file is created empty
  // first.  The locked file is open for reading: fd().
  static FileLock LockFileAt(
      const std::string& path,
      const common::SourceLocation& where = common::SourceLocation::current());

  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ~FileLock() { Release(); }

  int fd() const { return fd_; }
  void Release() noexcept;

 private:
  explicit FileLock(int fd) : fd_(fd) {}

  int fd_;
};

}  // namespace common

#endif  // FILES_FILE_LOCK_H_
