#include "common/record_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "common/file_name.h"
#include "common/replacement_file.h"
#include "common/run_error.h"
#include "common/signal_flags.h"
#include "common/system_calls.h"

namespace common {
namespace {

constexpr mode_t kNewFileMode = 0666;
// The mapping reserves room for the file to grow, so that it rarely has to
// be moved; it starts at this size and doubles.
constexpr std::size_t kMinimumMapLength = std::size_t{1} << 20;

bool IsRefusal(int error_number) {
  return error_number == EACCES || error_number == EPERM ||
         error_number == EROFS || error_number == ETXTBSY;
}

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

void SetLeft(const RecordField& field, std::string_view text) {
  const std::span<uint8_t> bytes = field.bytes();
  const std::size_t take = std::min(text.size(), bytes.size());
  std::copy_n(text.begin(), take, bytes.begin());
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(take), bytes.end(),
            uint8_t{' '});
}

void SetRight(const RecordField& field, std::string_view text) {
  const std::span<uint8_t> bytes = field.bytes();
  if (text.size() >= bytes.size()) {
    std::copy_n(text.begin(), bytes.size(), bytes.begin());
    return;
  }
  const std::size_t blanks = bytes.size() - text.size();
  std::fill(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(blanks),
            uint8_t{' '});
  std::copy(text.begin(), text.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(blanks));
}

std::string Int16Bytes(int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

std::string Int32Bytes(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
          static_cast<char>((bits >> 16) & 0xFF),
          static_cast<char>(bits >> 24)};
}

int16_t BytesInt16(std::string_view text, const common::SourceLocation& where) {
  if (text.size() < 2) throw RunError(ErrorKind::kIllegalFunctionCall, where);
  const auto low = static_cast<uint8_t>(text[0]);
  const auto high = static_cast<uint8_t>(text[1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

int32_t BytesInt32(std::string_view text, const common::SourceLocation& where) {
  if (text.size() < 4) throw RunError(ErrorKind::kIllegalFunctionCall, where);
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) {
    bits =
        (bits << 8) | static_cast<uint8_t>(text[static_cast<std::size_t>(i)]);
  }
  return static_cast<int32_t>(bits);
}

std::unique_ptr<RecordFile> RecordFile::Open(
    std::string_view name, int record_length,
    const common::SourceLocation& where) {
  std::string path = CheckedPath(name, record_length, where);
  bool readable = true;
  bool writable = true;
  int fd = OpenRetrying(path, O_RDWR | O_CREAT, kNewFileMode);
  const int first_error = errno;
  if (fd < 0 && IsRefusal(first_error)) {
    fd = OpenRetrying(path, O_WRONLY);
    readable = false;
    if (fd < 0) {
      fd = OpenRetrying(path, O_RDONLY);
      readable = true;
      writable = false;
    }
  }
  if (fd < 0) throw RunError(OpenErrorKind(first_error, path), where);
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(fd);
    throw RunError(ErrorKind::kPathFileAccessError, where);
  }
  std::unique_ptr<RecordFile> file(
      new RecordFile(fd, std::move(path), record_length, readable, writable));
  file->size_ = status.st_size;
  // A file that may have holes is not known to be allocated.
  file->allocated_ = status.st_size == 0;
  return file;
}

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
      new RecordFile(fd, std::move(path), record_length, true, true));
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
      new RecordFile(fd, std::move(path), record_length, true, true));
  file->replacement_ = std::move(replacement);
  file->size_ = static_cast<int64_t>(old_contents.size());
  file->allocated_ = old_contents.empty();
  return file;
}

RecordFile::RecordFile(int fd, std::string path, int record_length,
                       bool readable, bool writable)
    : fd_(fd),
      path_(std::move(path)),
      record_length_(record_length),
      readable_(readable),
      writable_(writable),
      buffer_(static_cast<std::size_t>(record_length), 0) {
  RegisterOpenFile(this);
}

RecordFile::~RecordFile() { CloseQuietly(); }

std::vector<RecordField> RecordFile::DefineFields(
    std::initializer_list<int> widths) {
  std::vector<RecordField> fields;
  std::size_t offset = 0;
  for (const int width : widths) {
    if (width < 0 ||
        offset + static_cast<std::size_t>(width) > buffer_.size()) {
      throw RunError(ErrorKind::kIllegalFunctionCall);
    }
    fields.emplace_back(buffer_.data() + offset,
                        static_cast<std::size_t>(width));
    offset += static_cast<std::size_t>(width);
  }
  return fields;
}

void RecordFile::ReadRecord(int32_t number,
                            const common::SourceLocation& where) {
  ThrowIfInterrupted();
  if (number <= 0) throw RunError(ErrorKind::kBadRecordNumber, where);
  if (fd_ < 0) throw RunError(ErrorKind::kIllegalFunctionCall, where);
  const off_t offset = static_cast<off_t>(number - 1) * record_length_;
  const ssize_t got = ReadAllAt(fd_, reinterpret_cast<char*>(buffer_.data()),
                                buffer_.size(), offset);
  if (got < 0) throw RunError(TransferErrorKind(errno), where);
  // Past the end of the file a record reads as zeros.
  std::fill(buffer_.begin() + got, buffer_.end(), uint8_t{0});
}

void RecordFile::WriteRecord(int32_t number,
                             const common::SourceLocation& where) {
  ThrowIfInterrupted();
  if (number <= 0) throw RunError(ErrorKind::kBadRecordNumber, where);
  if (fd_ < 0) throw RunError(ErrorKind::kIllegalFunctionCall, where);
  const off_t offset = static_cast<off_t>(number - 1) * record_length_;
  if (grow_in_steps_ && offset + record_length_ > size_) {
    if (StoreAhead(offset)) return;
    // The ordinary write meets the file as growing by records leaves it,
    // and fails, partly or wholly, just as it would there.
    const int cut_error = CutToSize();
    if (cut_error != 0) throw RunError(ErrorKindFromErrno(cut_error), where);
  }
  const int error =
      WriteAllAt(fd_, reinterpret_cast<const char*>(buffer_.data()),
                 buffer_.size(), offset);
  if (error != 0) throw RunError(TransferErrorKind(error), where);
  const int64_t old_size = size_;
  size_ = std::max<int64_t>(size_, offset + static_cast<off_t>(buffer_.size()));
  // A write past the end leaves a stretch that reads as zeros; giving it
  // its blocks now changes nothing that can be read and lets later stores
  // into the mapping never meet a hole.
  if (allocated_ && offset > old_size &&
      !AllocateBlocks(fd_, old_size, offset - old_size)) {
    allocated_ = false;
  }
  length_ahead_ = std::max(length_ahead_, size_);
}

bool RecordFile::StoreAhead(int64_t offset) {
  const int64_t end = offset + record_length_;
  // Every byte up to the length ahead has its blocks, so the store cannot
  // fail for want of room.
  if (!allocated_ || !writable_) return false;
  if (end > length_ahead_) {
    const int64_t longer =
        std::min(std::max(end, length_ahead_ + kGrowthStep), size_limit_);
    if (longer < end) return false;
    // Past the end, AllocateBlocks makes the file that long, the new bytes
    // zeros.
    if (!AllocateBlocks(fd_, length_ahead_, longer - length_ahead_)) {
      return false;
    }
    length_ahead_ = longer;
  }
  if (!MapAtLeast(static_cast<std::size_t>(end))) return false;
  std::memcpy(static_cast<uint8_t*>(map_) + offset, buffer_.data(),
              buffer_.size());
  size_ = end;
  return true;
}

void RecordFile::SetGrowInSteps(bool on, const common::SourceLocation& where) {
  if (on) {
    if (grow_in_steps_ || replacement_ != nullptr || fd_ < 0) return;
    rlimit limit{};
    size_limit_ =
        getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            ? static_cast<int64_t>(limit.rlim_cur)
            : std::numeric_limits<int64_t>::max();
    length_ahead_ = size_;
    grow_in_steps_ = true;
    return;
  }
  const int error = CutToSize();
  grow_in_steps_ = false;
  if (error != 0) throw RunError(ErrorKindFromErrno(error), where);
}

int RecordFile::CutToSize() noexcept {
  if (!grow_in_steps_ || fd_ < 0 || length_ahead_ <= size_) return 0;
  while (ftruncate(fd_, size_) != 0) {
    if (errno != EINTR) return errno;
  }
  length_ahead_ = size_;
  return 0;
}

void RecordFile::RewriteMappedRecord(int32_t number,
                                     const common::SourceLocation& where) {
  const int64_t end = static_cast<int64_t>(number) * record_length_;
  if (number <= 0 || !allocated_ || !writable_ || map_ == nullptr ||
      end > size_ || static_cast<std::size_t>(end) > map_length_) {
    WriteRecord(number, where);
    return;
  }
  ThrowIfInterrupted();
  std::memcpy(static_cast<uint8_t*>(map_) + (end - record_length_),
              buffer_.data(), buffer_.size());
}

std::optional<std::span<const uint8_t>> RecordFile::MapContents() {
  if (!MapAtLeast(static_cast<std::size_t>(size_))) return std::nullopt;
  return std::span<const uint8_t>(static_cast<const uint8_t*>(map_),
                                  static_cast<std::size_t>(size_));
}

bool RecordFile::MapAtLeast(std::size_t size) {
  if (!readable_ || fd_ < 0) return false;
  if (map_ == nullptr || map_length_ < size) {
    std::size_t length = std::max(kMinimumMapLength, map_length_);
    while (length < size) length *= 2;
    const int protection = writable_ ? PROT_READ | PROT_WRITE : PROT_READ;
    void* map = map_ == nullptr
                    ? mmap(nullptr, length, protection, MAP_SHARED, fd_, 0)
                    : GrowMapping(map_, map_length_, length, fd_, protection);
    if (map == MAP_FAILED) return false;
    map_ = map;
    map_length_ = length;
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
  CutToSize();
  CloseOrDiscard(Release(), replacement_);
}

std::unique_ptr<ReplacementFile> RecordFile::CloseUncommitted(
    const common::SourceLocation& where) {
  if (fd_ < 0 || replacement_ == nullptr) {
    throw RunError(ErrorKind::kIllegalFunctionCall, where);
  }
  // Files rewritten whole never grow in steps: nothing to cut.
  Release();
  return std::move(replacement_);
}

void RecordFile::Close(const common::SourceLocation& where) {
  if (fd_ < 0) return;
  if (replacement_ != nullptr) {
    CloseUncommitted(where)->Commit(where);
    return;
  }
  const int cut_error = CutToSize();
  const int fd = Release();
  const int close_error = CloseReporting(fd);
  const int error = cut_error != 0 ? cut_error : close_error;
  if (error != 0) throw RunError(ErrorKindFromErrno(error), where);
}

}  // namespace common
