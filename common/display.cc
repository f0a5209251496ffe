/*
 * Sends a whole buffer to a descriptor that may take only part of it per call or be non-blocking.
 */
#include "common/display.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace common {

void FdSink::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      // Sleeps until the descriptor takes bytes, instead of spinning; if a signal cuts the wait
      // short, the loop just tries again.
      pollfd entry{.fd = fd_, .events = POLLOUT, .revents = 0};
      poll(&entry, 1, -1);
    } else {
      // A write of zero bytes also ends here, and the rest is dropped.
      return;
    }
  }
}

}  // namespace common
