// Errors that end a run.
//
// A failing console, file, number or record operation throws a RunError.
// Nothing catches it but the error report (error_report.h), which shows
// the message with the program's module name and a location code, closes
// every open file and ends the program.
//
// A RunError keeps its cause: besides its kind, the files the failed
// operation concerns, named as the program gave them to the library (the
// file being read, written, replaced or locked, never a temporary of its
// own; none for the console or a number; every file of a commit that
// failed, see files/replacement_file.h CommitTogether), and the system's
// error number (0 when the failure is no system call's).  The dialogue
// programs show only the kind's fixed message; a command-line tool shows
// the files and the message (cli/tool.h RunTool), so that one record
// carries what either needs, from where the failure happened.  A tool's
// own read of a file (base/failure.h FailOnFile) makes one "in the
// system's words": the tool shows the system's text for the error number
// ("No such file or directory") instead of the fixed message.
//
// The location code names the place in the program whose operation failed:
// the source location captured where the RunError is made, hashed into two
// groups of four upper-case hexadecimal digits ("hhhh:hhhh").  The same call
// site always gives the same code.
#ifndef BASE_RUN_ERROR_H_
#define BASE_RUN_ERROR_H_

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/source_location.h"

namespace common {

enum class ErrorKind {
  kFileNotFound,
  kPathNotFound,
  kPermissionDenied,
  kPathFileAccessError,
  kBadFileName,
  kTooManyFiles,
  kDiskFull,
  kDeviceIoError,
  kInputPastEndOfFile,
  kBadRecordNumber,
  kIllegalFunctionCall,
  kOverflow,
  kTypeMismatch,
  kOutOfMemory,
};

// The fixed message text of an error kind, e.g. "File not found".
std::string_view ErrorMessage(ErrorKind kind);

// "hhhh:hhhh" for a source location; stable for a given file and line.
std::string LocationCode(const common::SourceLocation& where);

class RunError : public std::exception {
 public:
  explicit RunError(ErrorKind kind, const common::SourceLocation& where =
                                        common::SourceLocation::current())
      : kind_(kind), where_(where) {}
  // A failure concerning the file `file` (none when empty), with the
  // system's `error_number` (0 for none).
  RunError(
      ErrorKind kind, std::string file, int error_number = 0,
      const common::SourceLocation& where = common::SourceLocation::current())
      : RunError(kind, std::vector<std::string>{}, error_number, where) {
    if (!file.empty()) files_.push_back(std::move(file));
  }
  RunError(
      ErrorKind kind, std::vector<std::string> files, int error_number,
      const common::SourceLocation& where = common::SourceLocation::current())
      : kind_(kind),
        where_(where),
        files_(std::move(files)),
        error_number_(error_number) {}
  // The kind ErrorKindFromErrno gives `error_number`, on the file `file`.
  static RunError FromErrno(
      int error_number, std::string file,
      const common::SourceLocation& where = common::SourceLocation::current());
  // The same, shown by a tool in the system's words.
  static RunError InSystemWords(
      int error_number, std::string file,
      const common::SourceLocation& where = common::SourceLocation::current());

  ErrorKind kind() const { return kind_; }
  const common::SourceLocation& where() const { return where_; }
  const std::vector<std::string>& files() const { return files_; }
  int error_number() const { return error_number_; }
  bool in_system_words() const { return in_system_words_; }
  const char* what() const noexcept override {
    return ErrorMessage(kind_).data();
  }

 private:
  ErrorKind kind_;
  common::SourceLocation where_;
  std::vector<std::string> files_;
  int error_number_ = 0;
  bool in_system_words_ = false;
};

// The run was stopped from outside: Ctrl-C at any moment, or any SIGINT
// at a prompt or key (signal SIGINT, `at_keyboard` true: "*Break*" is
// shown), or SIGINT, SIGTERM or SIGHUP from elsewhere at any moment.  Caught by
// the error report like a RunError; it ends the program with status 128 +
// signal.
class Interrupted : public std::exception {
 public:
  explicit Interrupted(int signal_number, bool at_keyboard = false)
      : signal_number_(signal_number), at_keyboard_(at_keyboard) {}
  int signal_number() const { return signal_number_; }
  // Ctrl-C typed (or a SIGINT while the console read a key or an answer).
  bool at_keyboard() const { return at_keyboard_; }
  const char* what() const noexcept override { return "interrupted"; }

 private:
  int signal_number_;
  bool at_keyboard_;
};

// Maps an errno value of a failed system call onto an error kind: ENOENT
// "File not found", ENOTDIR "Path not found", EACCES/EPERM "Permission
// denied", EISDIR/EROFS/ETXTBSY/EPIPE (a pipe whose reader has gone)
// "Path/File access error", ENAMETOOLONG "Bad file name", EMFILE/ENFILE
// "Too many files", ENOSPC/EDQUOT/EFBIG "Disk full", ENOMEM "Out of
// memory", anything else "Device I/O error".
ErrorKind ErrorKindFromErrno(int error_number);

}  // namespace common

#endif  // BASE_RUN_ERROR_H_
