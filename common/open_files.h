// The program's open files, so that every way out can close them all.
#ifndef COMMON_OPEN_FILES_H_
#define COMMON_OPEN_FILES_H_

#include <string>

#include "common/source_location.h"

namespace common {

class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Writes what is buffered and closes; raises "Disk full" and the like
  // after the descriptor is closed.  A closed file ignores the call.
  virtual void Close(const common::SourceLocation& where =
                         common::SourceLocation::current()) = 0;
  // Close without raising: for the error report and destructors.
  virtual void CloseQuietly() noexcept = 0;
  // The path the file was opened under.
  virtual const std::string& path() const = 0;
};

// Files register themselves while they are open.
void RegisterOpenFile(OpenFile* file);
void UnregisterOpenFile(OpenFile* file);

// Closes every open file, text and record files alike, in the order they
// were opened; the first failure raises once the file is closed.
void CloseAllFiles(
    const common::SourceLocation& where = common::SourceLocation::current());
void CloseAllFilesQuietly() noexcept;

// True when an open file was opened under a path naming the same file.
bool IsFileOpen(const std::string& path);

}  // namespace common

#endif  // COMMON_OPEN_FILES_H_
