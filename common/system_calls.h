// Small wrappers of system calls that every file module needs: an open that
// is retried after a signal, a write of a whole buffer, a close and an
// fsync that report their errors, and flushing a folder's entries.
#ifndef COMMON_SYSTEM_CALLS_H_
#define COMMON_SYSTEM_CALLS_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace common {

// open(2) with O_CLOEXEC added, retried while a signal interrupts it (a
// pending Ctrl-C or termination raises Interrupted instead).  -1 with errno
// set on failure.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0666);

// Writes all of `size` bytes; 0 or the errno of the failure (ENOSPC when
// the system takes no byte at all).
int WriteAll(int fd, const char* data, std::size_t size) noexcept;

// Writes all of `size` bytes at `offset`; 0 or the errno of the failure.
int WriteAllAt(int fd, const char* data, std::size_t size,
               off_t offset) noexcept;

// fsync(2) retried after a signal; 0 or the errno of the failure.
int SyncFile(int fd) noexcept;

// Flushes the entries of the folder that holds `path` (a rename or a new
// name there is on the disk afterwards); 0 or the errno of the failure.
int SyncFolderOf(const std::string& path) noexcept;

// The folder part of `path` ("." for a plain name), and the last part.
std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

}  // namespace common

#endif  // COMMON_SYSTEM_CALLS_H_
