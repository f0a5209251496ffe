// A file read to its end in one piece, with a bound on how much is read.
//
// The reads go from where the descriptor stands, a block at a time, until
// one returns nothing.  A signal noted (base/signal_flags.h) raises
// Interrupted after any read: one as the writer of a pipe closes its end
// may end the read in the end, not EINTR.  The caller words what went
// wrong: a failed read and a file past the bound come back as they are.
#ifndef FILES_WHOLE_FILE_H_
#define FILES_WHOLE_FILE_H_

#include <cstddef>
#include <string>

namespace common {

struct WholeFile {
  // What was read: all of the file, or what came before the failure or
  // before the bound was passed.
  std::string bytes;
  // The errno of a read that failed, else 0.
  int error = 0;
  // The file holds more than the bound: the reading stopped there.
  bool too_large = false;
};

// The rest of the file `fd`, at most `limit` bytes.
WholeFile ReadWholeFile(int fd, std::size_t limit);

}  // namespace common

#endif  // FILES_WHOLE_FILE_H_
