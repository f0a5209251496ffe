/*
 * Gathers what is left of a descriptor in blocks of 64 KiB.
 */
#include "files/whole_file.h"

#include <cerrno>

#include "base/signal_flags.h"
#include "base/system_calls.h"

namespace common {

WholeFile ReadWholeFile(int fd, std::size_t limit) {
  WholeFile file;
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = ReadSome(fd, chunk, sizeof chunk);
    if (got < 0) {
      file.error = errno;
      return file;
    }
    ThrowIfInterrupted();
    if (got == 0) return file;
    // Tested before the append, so a block that would cross the bound is dropped whole: "abc" with
    // limit 2 leaves no bytes.
    if (file.bytes.size() + static_cast<std::size_t>(got) > limit) {
      file.too_large = true;
      return file;
    }
    file.bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace common
