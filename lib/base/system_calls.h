// The system calls of the file layer and the screen output, wrapped once:
// an open and reads that are retried after a signal, writes of a whole
// buffer, a close and an fsync that report their errors, and flushing a
// folder's entries.
//
// A call interrupted by a signal is made again.  Where it may wait long
// (an open of a FIFO, a read) a pending Ctrl-C or termination raises
// Interrupted instead (signal_flags.h); writes, fsync and close finish
// what they started and report only their own errors.
#ifndef BASE_SYSTEM_CALLS_H_
#define BASE_SYSTEM_CALLS_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace common {

// open(2) with O_CLOEXEC added.  -1 with errno set on failure.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0666);

// One read(2) of at most `size` bytes: the count read, 0 at the end, or -1
// with errno set.
ssize_t ReadSome(int fd, char* data, std::size_t size);

// Reads `size` bytes at `offset`, fewer only where the file ends: the count
// read, or -1 with errno set.
ssize_t ReadAllAt(int fd, char* data, std::size_t size, off_t offset);

// Writes all of `size` bytes; 0 or the errno of the failure (ENOSPC when
// the system takes no byte at all).  A terminal or pipe that another
// program has made non-blocking is waited for until it takes more.
int WriteAll(int fd, const char* data, std::size_t size) noexcept;
// The same, but a pending SIGINT, SIGTERM or SIGHUP (signal_flags.h) ends
// a wait for the terminal or pipe to take more, whenever it comes: EINTR.
// It writes at most PIPE_BUF bytes at a time, each once `fd` has room, so
// that no write blocks past a signal.
int WriteAllUnlessInterrupted(int fd, const char* data,
                              std::size_t size) noexcept;

// Writes all of `size` bytes at `offset`; 0 or the errno of the failure.
int WriteAllAt(int fd, const char* data, std::size_t size,
               off_t offset) noexcept;

// close(2); 0 or the errno of the failure.  The descriptor is gone either
// way (an interrupted close has closed it on Linux).
int CloseReporting(int fd) noexcept;

// fsync(2); 0 or the errno of the failure.
int SyncFile(int fd) noexcept;

// Flushes the entries of the folder that holds `path` (a rename or a new
// name there is on the disk afterwards); 0 or the errno of the failure.
int SyncFolderOf(const std::string& path) noexcept;

// The folder part of `path` ("." for a plain name).
std::string FolderOf(const std::string& path);

}  // namespace common

#endif  // BASE_SYSTEM_CALLS_H_
