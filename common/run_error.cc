#include "common/run_error.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace common {
namespace {

struct KindMessage {
  ErrorKind kind;
  const char* message;
};

// In the order of ErrorKind.
constexpr KindMessage kMessages[] = {
    {ErrorKind::kFileNotFound, "File not found"},
    {ErrorKind::kPathNotFound, "Path not found"},
    {ErrorKind::kPermissionDenied, "Permission denied"},
    {ErrorKind::kPathFileAccessError, "Path/File access error"},
    {ErrorKind::kBadFileName, "Bad file name"},
    {ErrorKind::kTooManyFiles, "Too many files"},
    {ErrorKind::kDiskFull, "Disk full"},
    {ErrorKind::kDeviceIoError, "Device I/O error"},
    {ErrorKind::kInputPastEndOfFile, "Input past end of file"},
    {ErrorKind::kBadRecordNumber, "Bad record number"},
    {ErrorKind::kIllegalFunctionCall, "Illegal function call"},
    {ErrorKind::kOverflow, "Overflow"},
    {ErrorKind::kTypeMismatch, "Type mismatch"},
    {ErrorKind::kOutOfMemory, "Out of memory"},
};

const char* MessageText(ErrorKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  if (index < std::size(kMessages) && kMessages[index].kind == kind) {
    return kMessages[index].message;
  }
  return "Unprintable error";
}

// FNV-1a, 32 bits.
constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

uint32_t Fnv1a(uint32_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= kFnvPrime;
  }
  return hash;
}

// The file name without its directories, so that the code does not depend
// on where the sources were built.
std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string_view ErrorMessage(ErrorKind kind) { return MessageText(kind); }

std::string LocationCode(const common::SourceLocation& where) {
  uint32_t hash = Fnv1a(kFnvOffsetBasis, BaseName(where.file_name()));
  hash = Fnv1a(hash, ":");
  hash = Fnv1a(hash, std::to_string(where.line()));
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X",
                static_cast<unsigned>(hash >> 16),
                static_cast<unsigned>(hash & 0xFFFFu));
  return text;
}

RunError::RunError(ErrorKind kind, const common::SourceLocation& where)
    : kind_(kind), where_(where) {}

const char* RunError::what() const noexcept { return MessageText(kind_); }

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
