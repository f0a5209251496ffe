/*
 * Checks the message texts, the codes made from source locations, the mapping from errno to
 * ErrorKind and the data that Interrupted carries. Texts and errno values are compared row by row
 * with tables. Location codes are checked for their form and for being distinct, not for fixed
 * values, because they change whenever a line of this file moves.
 */
#include "common/run_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

namespace common {
namespace {

TEST(ErrorMessageTest, EveryKindHasItsText) {
  const std::pair<ErrorKind, const char*> cases[] = {
      {ErrorKind::kFileNotFound, "File not found"},
      {ErrorKind::kPathNotFound, "Path not found"},
      {ErrorKind::kPermissionDenied, "Permission denied"},
      {ErrorKind::kPathFileAccessError, "Path/File access error"},
      {ErrorKind::kBadFileName, "Bad file name"},
      {ErrorKind::kTooManyFiles, "Too many files"},
      {ErrorKind::kDiskFull, "Disk full"},
      {ErrorKind::kDiskNotReady, "Disk not ready"},
      {ErrorKind::kDiskMediaError, "Disk-media error"},
      {ErrorKind::kDeviceIoError, "Device I/O error"},
      {ErrorKind::kInputPastEndOfFile, "Input past end of file"},
      {ErrorKind::kBadRecordNumber, "Bad record number"},
      {ErrorKind::kIllegalFunctionCall, "Illegal function call"},
      {ErrorKind::kOverflow, "Overflow"},
      {ErrorKind::kTypeMismatch, "Type mismatch"},
      {ErrorKind::kOutOfStringSpace, "Out of string space"},
      {ErrorKind::kOutOfMemory, "Out of memory"},
      {ErrorKind::kFileAlreadyOpen, "File already open"},
  };
  for (const auto& [kind, text] : cases) {
    EXPECT_EQ(ErrorMessage(kind), text);
    // what() returns a C string, so EXPECT_STREQ is needed to compare the characters; EXPECT_EQ on
    // two char pointers would compare addresses.
    EXPECT_STREQ(RunError(kind).what(), text);
  }
}

// A default argument is evaluated where the function is called, so the result names the caller's
// line. Calling current() in the body would give this function's own line every time.
common::SourceLocation Here(
    const common::SourceLocation& where = common::SourceLocation::current()) {
  return where;
}

TEST(LocationCodeTest, FixedPerCallSiteAndWellFormed) {
  std::set<std::string> one_site;
  // Three calls from one line: the set keeps a single element only if the code is the same each
  // time.
  for (int i = 0; i < 3; ++i) one_site.insert(LocationCode(Here()));
  EXPECT_EQ(one_site.size(), 1u) << "the same site gives the same code";

  // One call site per line: the code tells lines apart.
  const std::string second_line = LocationCode(Here());
  // Keep these calls on lines of their own. The code is a hash of file name and line number, so
  // two calls on one line would give equal codes and fail the count of 4.
  const std::string third_line = LocationCode(Here());
  // This location comes from the error object, which records where it was made.
  const std::string elsewhere =
      LocationCode(RunError(ErrorKind::kDiskFull).where());
  const std::string codes[] = {*one_site.begin(), second_line, third_line,
                               elsewhere};
  // The set drops duplicates, so its size is 4 only if all four codes differ.
  EXPECT_EQ(std::set<std::string>(std::begin(codes), std::end(codes)).size(),
            4u)
      << "other lines give other codes";
  for (const std::string& code : codes) {
    // Four hex digits, a colon and four more make 9 characters, the colon at index 4; a hash of
    // 0x0012ABCD reads "0012:ABCD", with its leading zeros kept.
    ASSERT_EQ(code.size(), 9u) << code;
    for (std::size_t i = 0; i < code.size(); ++i) {
      const char c = code[i];
      EXPECT_TRUE(i == 4 ? c == ':'
                         : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
          << code;
    }
  }
}

TEST(ErrorKindFromErrnoTest, MapsSystemErrors) {
  const std::pair<int, ErrorKind> cases[] = {
      {ENOENT, ErrorKind::kFileNotFound},
      {ENOTDIR, ErrorKind::kPathNotFound},
      {EACCES, ErrorKind::kPermissionDenied},
      {EPERM, ErrorKind::kPermissionDenied},
      {EISDIR, ErrorKind::kPathFileAccessError},
      {EROFS, ErrorKind::kPathFileAccessError},
      {ETXTBSY, ErrorKind::kPathFileAccessError},
      {ENAMETOOLONG, ErrorKind::kBadFileName},
      {EMFILE, ErrorKind::kTooManyFiles},
      {ENFILE, ErrorKind::kTooManyFiles},
      {ENOSPC, ErrorKind::kDiskFull},
      {EDQUOT, ErrorKind::kDiskFull},
      {EFBIG, ErrorKind::kDiskFull},
      {ENOMEM, ErrorKind::kOutOfMemory},
      {EIO, ErrorKind::kDeviceIoError},
      {EPIPE, ErrorKind::kPathFileAccessError},
  };
  // EIO has no case of its own in ErrorKindFromErrno, so its row tests the default branch.
  for (const auto& [error_number, kind] : cases) {
    EXPECT_EQ(ErrorKindFromErrno(error_number), kind) << error_number;
  }
}

TEST(InterruptedTest, CarriesTheSignalAndWhereItCameFrom) {
  EXPECT_EQ(Interrupted(2).signal_number(), 2);
  EXPECT_FALSE(Interrupted(15).at_keyboard());
  // The number alone does not tell a typed Ctrl-C, as a program can send SIGINT too; the second
  // argument does.
  EXPECT_TRUE(Interrupted(2, true).at_keyboard());
}

}  // namespace
}  // namespace common
