#include "files/record_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/run_error.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "files/file_name.h"
#include "files/replacement_file.h"

namespace common {
namespace {

// The mapping reserves room for the file to grow, so that it rarely has to
// be moved; it starts at this size and doubles.
constexpr std::size_t kMinimumMapLength = std::size_t{1} << 20;

// Tries to create the work file a few times: something that keeps putting
// an entry at the name while it is removed wins, and the run ends.
constexpr int kCreateAttempts = 3;
constexpr mode_t kOwnFileMode = 0600;

}  // namespace

std::unique_ptr<RecordFile> RecordFile::CreateOwn(
    std::string_view name, int record_length,
    const common::SourceLocation& where) {
  if (record_length < 1 || record_length > kMaxRecordLength) {
    throw RunError(ErrorKind::kIllegalFunctionCall, where);
  }
  CheckFileName(name, where);
  const std::string path = ResolveName(name);
  int fd = -1;
  for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
    // Whatever is at the name goes: a link itself, never what it points to.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      const int error = errno;
      throw RunError(error == ENOTDIR ? OpenErrorKind(ENOENT, path)
                                      : ErrorKind::kPathFileAccessError,
                     path, error, where);
    }
    fd = OpenRetrying(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
                      kOwnFileMode);
    if (fd < 0 && errno != EEXIST) {
      throw OpenFailure(errno, path, where);
    }
  }
  if (fd < 0) throw RunError(ErrorKind::kPathFileAccessError, path, 0, where);
  return std::unique_ptr<RecordFile>(new RecordFile(fd, path, record_length));
}

RecordFile::RecordFile(int fd, std::string path, int record_length)
    : OpenFile(fd, std::move(path)), record_length_(record_length) {}

void RecordFile::Read(int32_t number, std::span<uint8_t> record,
                      const common::SourceLocation& where) {
  ThrowIfInterrupted();
  if (number <= 0) throw RunError(ErrorKind::kBadRecordNumber, path_, 0, where);
  if (fd_ < 0) throw RunError(ErrorKind::kIllegalFunctionCall, path_, 0, where);
  const off_t offset = static_cast<off_t>(number - 1) * record_length_;
  const ssize_t got = ReadAllAt(fd_, reinterpret_cast<char*>(record.data()),
                                record.size(), offset);
  if (got < 0) throw RunError::FromErrno(errno, path_, where);
  // Past the end of the file a record reads as zeros.
  std::fill(record.begin() + got, record.end(), uint8_t{0});
}

void RecordFile::Write(int32_t number, std::span<const uint8_t> record,
                       const common::SourceLocation& where) {
  ThrowIfInterrupted();
  if (number <= 0) throw RunError(ErrorKind::kBadRecordNumber, path_, 0, where);
  if (fd_ < 0) throw RunError(ErrorKind::kIllegalFunctionCall, path_, 0, where);
  const off_t offset = static_cast<off_t>(number - 1) * record_length_;
  const auto end = static_cast<std::size_t>(offset) + record.size();
  if (allocated_ && map_ != nullptr && end <= static_cast<std::size_t>(size_) &&
      end <= map_length_) {
    // Every block is there: the store cannot meet a hole.
    std::memcpy(static_cast<uint8_t*>(map_) + offset, record.data(),
                record.size());
    return;
  }
  const int error = WriteAllAt(
      fd_, reinterpret_cast<const char*>(record.data()), record.size(), offset);
  if (error != 0) throw RunError::FromErrno(error, path_, where);
  const int64_t old_size = size_;
  size_ = std::max<int64_t>(size_, static_cast<int64_t>(end));
  // A write past the end leaves a stretch that reads as zeros; giving it
  // its blocks now changes nothing that can be read and lets later stores
  // into the mapping never meet a hole.  Some file systems cannot.
  if (allocated_ && offset > old_size &&
      fallocate(fd_, 0, old_size, offset - old_size) != 0) {
    allocated_ = false;
  }
}

std::optional<std::span<const uint8_t>> RecordFile::MapContents() {
  if (fd_ < 0) return std::nullopt;
  const auto size = static_cast<std::size_t>(size_);
  std::size_t length = std::max(kMinimumMapLength, map_length_);
  while (length < size) length *= 2;
  Forget();
  map_ = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (map_ == MAP_FAILED) {
    map_ = nullptr;
    return std::nullopt;
  }
  map_length_ = length;
  return std::span<const uint8_t>(static_cast<const uint8_t*>(map_), size);
}

void RecordFile::Forget() noexcept {
  if (map_ != nullptr) munmap(map_, map_length_);
  map_ = nullptr;
  map_length_ = 0;
}

}  // namespace common
