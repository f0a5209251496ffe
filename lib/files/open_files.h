// The program's open files, so that every way out can close them all.
//
// A file is either changed in place or rewritten whole: then its
// descriptor is that of a temporary (replacement_file.h) that takes the
// name only when Close succeeds, and a run that ends otherwise leaves the
// name as it was.
#ifndef FILES_OPEN_FILES_H_
#define FILES_OPEN_FILES_H_

#include <memory>
#include <string>

#include "base/source_location.h"

namespace common {

class ReplacementFile;

class OpenFile {
 public:
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  virtual ~OpenFile();

  // Writes out what is buffered and closes; a file rewritten whole then
  // takes its name.  Raises "Disk full" and the like after the descriptor
  // is closed.  A closed file ignores the call.
  void Close(
      const common::SourceLocation& where = common::SourceLocation::current());
  // Closes without raising and without writing out: a file rewritten whole
  // is discarded.  For the error report and destructors.
  void CloseQuietly() noexcept;
  // A file rewritten whole: writes out what is buffered and closes the file
  // without committing it; the temporary is handed over for the caller to
  // commit, perhaps with others (CommitTogether), or to discard.  A failure
  // discards it: the name keeps the old file.
  std::unique_ptr<ReplacementFile> CloseUncommitted(
      const common::SourceLocation& where = common::SourceLocation::current());

 protected:
  // Open on `fd` (the temporary of `replacement`, when there is one) and
  // among the open files until closed; `path` is the file as the program
  // named it, which its errors name ("" for none).
  OpenFile(int fd, std::string path,
           std::unique_ptr<ReplacementFile> replacement = nullptr);
  // Writes out what waits in a buffer: 0 or the errno of the failure.
  virtual int WriteOut() noexcept { return 0; }
  // Lets go of what the file holds besides its descriptor.
  virtual void Forget() noexcept {}
  bool replacing() const { return replacement_ != nullptr; }

  int fd_;
  const std::string path_;

 private:
  // Forgets the file and takes it off the open files; the descriptor that
  // it returns is the caller's to close.
  int Release() noexcept;

  std::unique_ptr<ReplacementFile> replacement_;
};

// Closes every open file, text and record files alike, in the order they
// were opened; the first failure raises once the file is closed.
void CloseAllFiles(
    const common::SourceLocation& where = common::SourceLocation::current());
void CloseAllFilesQuietly() noexcept;

}  // namespace common

#endif  // FILES_OPEN_FILES_H_
