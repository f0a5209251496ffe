#include "common/run_error.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iterator>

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
static_assert(std::size(kMessages) ==
              static_cast<std::size_t>(ErrorKind::kOutOfMemory) + 1);

}  // namespace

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
    hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X",
                static_cast<unsigned>(hash >> 16),
                static_cast<unsigned>(hash & 0xFFFFu));
  return text;
}

const char* RunError::what() const noexcept {
  return kMessages[static_cast<std::size_t>(kind_)];
}

ErrorKind ErrorKindFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return ErrorKind::kFileNotFound;
    case ENOTDIR:
      return ErrorKind::kPathNotFound;
    case EACCES:
    case EPERM:
      return ErrorKind::kPermissionDenied;
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    // The reader of a pipe has gone: the output is there no more.
    case EPIPE:
      return ErrorKind::kPathFileAccessError;
    case ENAMETOOLONG:
      return ErrorKind::kBadFileName;
    case EMFILE:
    case ENFILE:
      return ErrorKind::kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorKind::kDiskFull;
    case ENOMEM:
      return ErrorKind::kOutOfMemory;
    default:
      return ErrorKind::kDeviceIoError;
  }
}

}  // namespace common
