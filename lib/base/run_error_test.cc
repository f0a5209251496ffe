/*
 * Pins down what a caller sees of the run's errors: the text of a kind, the form of location
 * codes, the kind chosen for an errno value, and the signal data an Interrupted carries. The tests
 * build their objects directly and share no state, so they can run in any order. For location
 * codes the layout of the test matters, as its lines stand for different call sites.
 */
#include "base/run_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <string_view>

namespace common {
namespace {

// Each kind has a text of its own; a table out of the kinds' order would
// show another kind's.
TEST(ErrorMessageTest, EveryKindHasItsOwnText) {
  // Written out by hand: a kind added to ErrorKind is tested only once it is added here too.
  const ErrorKind kinds[] = {
      ErrorKind::kFileNotFound,
      ErrorKind::kPathNotFound,
      ErrorKind::kPermissionDenied,
      ErrorKind::kPathFileAccessError,
      ErrorKind::kBadFileName,
      ErrorKind::kTooManyFiles,
      ErrorKind::kDiskFull,
      ErrorKind::kDeviceIoError,
      ErrorKind::kInputPastEndOfFile,
      ErrorKind::kBadRecordNumber,
      ErrorKind::kIllegalFunctionCall,
      ErrorKind::kOverflow,
      ErrorKind::kTypeMismatch,
      ErrorKind::kOutOfMemory,
  };
  std::set<std::string_view> texts;
  for (const ErrorKind kind : kinds) {
    // what() gives a plain char pointer, read up to its NUL, so the two match only if a NUL
    // directly follows the view's text.
    EXPECT_EQ(RunError(kind).what(), ErrorMessage(kind));
    EXPECT_TRUE(texts.insert(ErrorMessage(kind)).second) << ErrorMessage(kind);
  }
  EXPECT_EQ(ErrorMessage(ErrorKind::kPathFileAccessError),
            "Path/File access error");
  EXPECT_EQ(ErrorMessage(ErrorKind::kInputPastEndOfFile),
            "Input past end of file");
  EXPECT_EQ(ErrorMessage(ErrorKind::kDeviceIoError), "Device I/O error");
}

// Returns a copy, since the default argument is a temporary that is gone once the caller's full
// expression ends.
common::SourceLocation Here(
    const common::SourceLocation& where = common::SourceLocation::current()) {
  return where;
}

TEST(LocationCodeTest, FixedPerCallSiteAndWellFormed) {
  std::set<std::string> one_site;
  // The loop keeps the call on one line; three calls on three lines would be three sites.
  for (int i = 0; i < 3; ++i) one_site.insert(LocationCode(Here()));
  EXPECT_EQ(one_site.size(), 1u) << "the same site gives the same code";

  // One call site per line: the code tells lines apart.
  const std::string second_line = LocationCode(Here());
  const std::string third_line = LocationCode(Here());
  const std::string elsewhere =
      LocationCode(RunError(ErrorKind::kDiskFull).where());
  const std::string codes[] = {*one_site.begin(), second_line, third_line,
                               elsewhere};
  EXPECT_EQ(std::set<std::string>(std::begin(codes), std::end(codes)).size(),
            4u)
      << "other lines give other codes";
  for (const std::string& code : codes) {
    // Four digits, a colon and four digits make 4 + 1 + 4 = 9 characters, with the colon at index
    // 4.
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
  for (const auto& [error_number, kind] : cases) {
    EXPECT_EQ(ErrorKindFromErrno(error_number), kind) << error_number;
  }
}

TEST(InterruptedTest, CarriesTheSignalAndWhereItCameFrom) {
  EXPECT_EQ(Interrupted(2).signal_number(), 2);
  EXPECT_FALSE(Interrupted(15).at_keyboard());
  EXPECT_TRUE(Interrupted(2, true).at_keyboard());
}

}  // namespace
}  // namespace common
