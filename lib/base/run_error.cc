/*
 * Supplies the kind, the message and the location code for run errors. ErrorKindFromErrno sorts a
 * system error number into a kind, FromErrno builds a RunError from that, and InSystemWords marks
 * the result of FromErrno. ErrorMessage uses the kind as an index, which ties the message table to
 * the order of the enumeration.
 */
#include "base/run_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace common {
namespace {

// In the order of ErrorKind.
constexpr const char* kMessages[] = {
    "File not found",
    "Path not found",
    "Permission denied",
    "Path/File access error",
    "Bad file name",
    "Too many files",
    "Disk full",
    "Device I/O error",
    "Input past end of file",
    "Bad record number",
    "Illegal function call",
    "Overflow",
    "Type mismatch",
    "Out of memory",
};
// Catches a kind added without a message as long as kOutOfMemory stays the last one; two messages
// in the wrong order would still compile.
static_assert(std::size(kMessages) ==
              static_cast<std::size_t>(ErrorKind::kOutOfMemory) + 1);

}  // namespace

// The index is not checked, so `kind` must be one of the enumerators. The view points to a literal
// and stays valid.
std::string_view ErrorMessage(ErrorKind kind) {
  return kMessages[static_cast<std::size_t>(kind)];
}

std::string LocationCode(const common::SourceLocation& where) {
  // FNV-1a, 32 bits, of "file:line", the file named without its folders
  // so that the code does not depend on where the sources were built.
  std::string_view file = where.file_name();
  const std::size_t slash = file.find_last_of('/');
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  uint32_t hash = 2166136261u;
  for (const char c : std::string(file) + ":" + std::to_string(where.line())) {
    // The cast keeps a byte from 0x80 up from being sign-extended into the upper bits; the product
    // wraps modulo 2^32, as the hash requires.
    hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  // Room for four digits, the colon, four digits and the closing zero byte.
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X",
                static_cast<unsigned>(hash >> 16),
                static_cast<unsigned>(hash & 0xFFFFu));
  return text;
}

RunError RunError::FromErrno(int error_number, std::string file,
                             const common::SourceLocation& where) {
  // The number is kept beside the kind because several numbers share one kind.
  return {ErrorKindFromErrno(error_number), std::move(file), error_number,
          where};
}

RunError RunError::InSystemWords(int error_number, std::string file,
                                 const common::SourceLocation& where) {
  RunError error = FromErrno(error_number, std::move(file), where);
  error.in_system_words_ = true;
  return error;
}

ErrorKind ErrorKindFromErrno(int error_number) {
  using enum ErrorKind;
  const auto in = [error_number](std::initializer_list<int> numbers) {
    return std::ranges::find(numbers, error_number) != numbers.end();
  };
  if (in({ENOENT})) return kFileNotFound;
  if (in({ENOTDIR})) return kPathNotFound;
  if (in({EACCES, EPERM})) return kPermissionDenied;
  // EPIPE: the reader of a pipe has gone, the output is there no more.
  if (in({EISDIR, EROFS, ETXTBSY, EPIPE})) return kPathFileAccessError;
  if (in({ENAMETOOLONG})) return kBadFileName;
  if (in({EMFILE, ENFILE})) return kTooManyFiles;
  if (in({ENOSPC, EDQUOT, EFBIG})) return kDiskFull;
  if (in({ENOMEM})) return kOutOfMemory;
  // Any number not listed above ends here, 0 included.
  return kDeviceIoError;
}

}  // namespace common
