#include "bankload/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bankload/failure.h"
#include "bankload/options.h"
#include "common/signal_flags.h"
#include "common/system_calls.h"

namespace bankload {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

[[noreturn]] void FailWithErrno(const std::string& name, int error_number) {
  throw Failure(name + ": " + std::strerror(error_number));
}

// Closes the descriptor on every way out.
class ReadDescriptor {
 public:
  explicit ReadDescriptor(int fd) : fd_(fd) {}
  ~ReadDescriptor() {
    if (fd_ != STDIN_FILENO) close(fd_);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string ReadToEnd(const ReadDescriptor& file, const std::string& name) {
  std::string bytes;
  for (;;) {
    const std::size_t held = bytes.size();
    bytes.resize(held + kReadChunk);
    const ssize_t got =
        common::ReadSome(file.fd(), bytes.data() + held, kReadChunk);
    if (got < 0) FailWithErrno(name, errno);
    bytes.resize(held + static_cast<std::size_t>(got));
    // A signal that came as the writer closed its end may leave the read
    // ending in the end of the input rather than in EINTR.
    common::ThrowIfInterrupted();
    if (got == 0) return bytes;
  }
}

}  // namespace

std::string ReadCsvFile(const std::string& name) {
  if (name == kStandardInputName) {
    return ReadToEnd(ReadDescriptor(STDIN_FILENO), name);
  }
  const int fd = common::OpenRetrying(name, O_RDONLY);
  if (fd < 0) FailWithErrno(name, errno);
  return ReadToEnd(ReadDescriptor(fd), name);
}

common::BankImage ReadBankFileIfAny(const std::string& path,
                                    const std::string& shown) {
  const int fd = common::OpenRetrying(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return common::ImageOfBytes(shown, "");
  if (fd < 0) FailWithErrno(shown, errno);
  const ReadDescriptor file(fd);
  struct stat status {};
  if (fstat(fd, &status) != 0) FailWithErrno(shown, errno);
  // A FIFO or a device is no bank file, and is not waited for.
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    throw Failure(shown + ": not a regular file");
  }
  return common::ImageOfBytes(shown, ReadToEnd(file, shown));
}

}  // namespace bankload
