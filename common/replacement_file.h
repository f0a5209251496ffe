// Whole-file replacement: a file that a run rewrites is never written in
// place.
//
// The new contents go into a temporary file in the same folder, named after
// the file with kTemporarySuffix added ("REP.OUT" is written as
// "REP.OUT.$$$"), created exclusively, without following a link, readable
// and writable by the owner only.  Commit flushes it to the disk, gives it
// the permission bits (and, where the user may, the owner and group) of
// the file it replaces, or those of a new file,
// renames it over the name and flushes the folder.  Until the rename the
// name holds the old file whole, after it the new file whole; a symbolic
// link at the name is replaced, never written through.  Discard (and the
// destructor) removes the temporary and leaves the name as it was.
//
// A temporary that a killed run left behind is removed when the next run
// creates it again; callers hold a lock that keeps other runs from writing
// the same file meanwhile.
#ifndef COMMON_REPLACEMENT_FILE_H_
#define COMMON_REPLACEMENT_FILE_H_

#include <sys/types.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "common/source_location.h"

namespace common {

inline constexpr char kTemporarySuffix[] = ".$$$";
inline constexpr mode_t kTemporaryFileMode = 0600;

// The name of the temporary that stands in for `path`.
std::string TemporaryNameFor(const std::string& path);

// Removes the temporaries in the current folder that stand in for files
// whose names end with one of `name_endings` (left by runs that were
// killed), in one pass over the folder.  The caller holds the lock that
// keeps other runs from writing them.
void RemoveLeftOverTemporaries(
    std::initializer_list<std::string_view> name_endings);

class ReplacementFile {
 public:
  // Checks the name first: an existing entry that is neither a regular file
  // nor a symbolic link (a folder, a FIFO, a device) is a "Path/File access
  // error", an existing regular file that this user may not write
  // "Permission denied".  Then creates the temporary.
  static std::unique_ptr<ReplacementFile> Create(
      const std::string& path,
      const common::SourceLocation& where = common::SourceLocation::current());
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The temporary, open for reading and writing; -1 once committed or
  // discarded.
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Puts the temporary in the place of the file.  A failure discards the
  // temporary (the name keeps the old file) and raises its error; a failure
  // to flush the folder after the rename raises with the new file in place.
  void Commit(
      const common::SourceLocation& where = common::SourceLocation::current());
  void Discard() noexcept;

 private:
  ReplacementFile(int fd, std::string path, std::string temporary,
                  mode_t final_mode);

  int fd_;
  std::string path_;
  std::string temporary_;
  mode_t final_mode_;
};

// Lets go of `fd` without a word: a file being replaced (`replacement` set)
// is discarded, so its name keeps the old file; any other file is closed.
// `replacement` is empty afterwards.
void CloseOrDiscard(int fd,
                    std::unique_ptr<ReplacementFile>& replacement) noexcept;

}  // namespace common

#endif  // COMMON_REPLACEMENT_FILE_H_
