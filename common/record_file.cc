#include "common/record_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/file_name.h"
#include "common/replacement_file.h"
#include "common/run_error.h"
#include "common/signal_flags.h"
#include "common/system_calls.h"

namespace common {
namespace {

// The mapping reserves room for the file to grow, so that it rarely has to
// be moved; it starts at this size and doubles.
constexpr std::size_t kMinimumMapLength = std::size_t{1} << 20;

// A read or write that the access mode of the file does not allow fails
// with EBADF: the system refused it.
ErrorKind TransferErrorKind(int error_number) {
  return error_number == EBADF ? ErrorKind::kPermissionDenied
                               : ErrorKindFromErrno(error_number);
}

// Tries to create the work file a few times: something that keeps putting
// an entry at the name while it is removed wins, and the run ends.
constexpr int kCreateAttempts = 3;
constexpr mode_t kOwnFileMode = 0600;

// The file that `name` stands for, after the checks every opening makes:
// a record length the file kind allows and a name the system accepts.
std::string CheckedPath(std::string_view name, int record_length,
                        const common::SourceLocation& where) {
  if (record_length < 1 || record_length > kMaxRecordLength) {
    throw RunError(ErrorKind::kIllegalFunctionCall, where);
  }
  CheckFileName(name, where);
  return ResolveName(name);
}

}  // namespace

std::unique_ptr<RecordFile> RecordFile::CreateOwn(
    std::string_view name, int record_length,
    const common::SourceLocation& where) {
  std::string path = CheckedPath(name, record_length, where);
  int fd = -1;
  for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
    // Whatever is at the name goes: a link itself, never what it points to.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      throw RunError(errno == ENOTDIR ? OpenErrorKind(ENOENT, path)
                                      : ErrorKind::kPathFileAccessError,
                     where);
    }
    fd = OpenRetrying(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
                      kOwnFileMode);
    if (fd < 0 && errno != EEXIST) {
      throw RunError(OpenErrorKind(errno, path), where);
    }
  }
  if (fd < 0) throw RunError(ErrorKind::kPathFileAccessError, where);
  std::unique_ptr<RecordFile> file(
      new RecordFile(fd, std::move(path), record_length));
  file->allocated_ = true;
  return file;
}

std::unique_ptr<RecordFile> RecordFile::OpenReplacing(
    std::string_view name, int record_length,
    std::span<const uint8_t> old_contents,
    const std::optional<struct stat>& model,
    const common::SourceLocation& where) {
  std::string path = CheckedPath(name, record_length, where);
  std::unique_ptr<ReplacementFile> replacement =
      ReplacementFile::Create(path, model, where);
  const int error = WriteAll(replacement->fd(),
                             reinterpret_cast<const char*>(old_contents.data()),
                             old_contents.size());
  if (error != 0) throw RunError(ErrorKindFromErrno(error), where);
  const int fd = replacement->fd();
  std::unique_ptr<RecordFile> file(
      new RecordFile(fd, std::move(path), record_length));
  file->replacement_ = std::move(replacement);
  file->size_ = static_cast<int64_t>(old_contents.size());
  file->allocated_ = old_contents.empty();
  return file;
}

RecordFile::RecordFile(int fd, std::string path, int record_length)
    : fd_(fd), path_(std::move(path)), record_length_(record_length) {
  RegisterOpenFile(this);
}

RecordFile::~RecordFile() { CloseQuietly(); }

void RecordFile::Read(int32_t number, std::span<uint8_t> record,
                      const common::SourceLocation& where) {
  ThrowIfInterrupted();
  if (number <= 0) throw RunError(ErrorKind::kBadRecordNumber, where);
  if (fd_ < 0) throw RunError(ErrorKind::kIllegalFunctionCall, where);
  const off_t offset = static_cast<off_t>(number - 1) * record_length_;
  const ssize_t got = ReadAllAt(fd_, reinterpret_cast<char*>(record.data()),
                                record.size(), offset);
  if (got < 0) throw RunError(TransferErrorKind(errno), where);
  // Past the end of the file a record reads as zeros.
  std::fill(record.begin() + got, record.end(), uint8_t{0});
}

void RecordFile::Write(int32_t number, std::span<const uint8_t> record,
                       const common::SourceLocation& where) {
  ThrowIfInterrupted();
  if (number <= 0) throw RunError(ErrorKind::kBadRecordNumber, where);
  if (fd_ < 0) throw RunError(ErrorKind::kIllegalFunctionCall, where);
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
  if (error != 0) throw RunError(TransferErrorKind(error), where);
  const int64_t old_size = size_;
  size_ = std::max<int64_t>(size_, static_cast<int64_t>(end));
  // A write past the end leaves a stretch that reads as zeros; giving it
  // its blocks now changes nothing that can be read and lets later stores
  // into the mapping never meet a hole.
  if (allocated_ && offset > old_size &&
      !AllocateBlocks(fd_, old_size, offset - old_size)) {
    allocated_ = false;
  }
}

std::optional<std::span<const uint8_t>> RecordFile::MapContents() {
  if (!MapAtLeast(static_cast<std::size_t>(size_))) return std::nullopt;
  return std::span<const uint8_t>(static_cast<const uint8_t*>(map_),
                                  static_cast<std::size_t>(size_));
}

bool RecordFile::MapAtLeast(std::size_t size) {
  if (fd_ < 0) return false;
  if (map_ == nullptr || map_length_ < size) {
    std::size_t length = std::max(kMinimumMapLength, map_length_);
    while (length < size) length *= 2;
    if (map_ != nullptr) munmap(map_, map_length_);
    map_ = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    map_length_ = length;
    if (map_ == MAP_FAILED) {
      map_ = nullptr;
      map_length_ = 0;
      return false;
    }
  }
  return true;
}

int RecordFile::Release() noexcept {
  if (map_ != nullptr) munmap(map_, map_length_);
  map_ = nullptr;
  map_length_ = 0;
  const int fd = fd_;
  fd_ = -1;
  UnregisterOpenFile(this);
  return fd;
}

void RecordFile::CloseQuietly() noexcept {
  if (fd_ < 0) return;
  CloseOrDiscard(Release(), replacement_);
}

std::unique_ptr<ReplacementFile> RecordFile::CloseUncommitted(
    const common::SourceLocation& where) {
  if (fd_ < 0 || replacement_ == nullptr) {
    throw RunError(ErrorKind::kIllegalFunctionCall, where);
  }
  Release();
  return std::move(replacement_);
}

void RecordFile::Close(const common::SourceLocation& where) {
  if (fd_ < 0) return;
  if (replacement_ != nullptr) {
    CloseUncommitted(where)->Commit(where);
    return;
  }
  const int error = CloseReporting(Release());
  if (error != 0) throw RunError(ErrorKindFromErrno(error), where);
}

}  // namespace common
