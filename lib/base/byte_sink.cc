/*
 * Writes screen bytes to a descriptor and keeps the error number in one process-wide atomic: once
 * it is set, Write of every FdSink returns at once and ThrowIfOutputFailed throws.
 */
#include "base/byte_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "base/run_error.h"
#include "base/system_calls.h"

namespace common {
namespace {

std::atomic<int> output_failure{0};

}  // namespace

int OutputFailure() { return output_failure.load(); }

void ThrowIfOutputFailed(const common::SourceLocation& where) {
  const int error = output_failure.load();
  if (error != 0) throw RunError(ErrorKindFromErrno(error), where);
}

FdSink::FdSink(int fd) : fd_(fd) {
  if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) return;
  output_failure.store(EBADF);
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  // If `fd` is the lowest free number, open has already returned it, and closing it would undo the
  // replacement.
  if (null_fd >= 0 && null_fd != fd) {
    dup2(null_fd, fd);
    close(null_fd);
  }
}

void FdSink::Write(std::string_view bytes) {
  if (output_failure.load() != 0) return;
  const int error = WriteAll(fd_, bytes.data(), bytes.size());
  if (error != 0) output_failure.store(error);
}

}  // namespace common
