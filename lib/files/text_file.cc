/*
 * Reads text through a buffer that is refilled on demand, and writes it through one that is
 * emptied whenever it is full. The functions that read look at the next byte with PeekByte, which
 * calls Refill once the buffer is used up, and move buffer_pos_ on only past bytes already seen.
 * Whether a file reads or writes is settled at construction by the presence of a ReplacementFile.
 * Written bytes go to that replacement's descriptor, and WriteOut hands over what is still waiting
 * in the buffer.
 */
#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/run_error.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "files/file_name.h"
#include "files/replacement_file.h"
#include "files/trusted_link.h"

namespace common {
namespace {

// These are ints because PeekByte gives bytes as 0 to 255 and the physical end as -1.
constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';
constexpr int kEndOfFile = static_cast<unsigned char>(kEndOfFileByte);

}  // namespace

std::unique_ptr<TextFile> TextFile::Open(std::string_view name, Mode mode,
                                         const common::SourceLocation& where) {
  // Comes before anything is opened or created, so a refused name leaves no file behind.
  CheckFileName(name, where);
  const std::string path = ResolveName(name);
  if (mode == Mode::kRead) return OpenReading(path, /*if_exists=*/false, where);
  std::unique_ptr<ReplacementFile> replacement =
      ReplacementFile::Create(path, std::nullopt, where);
  // Taken before the move: within the constructor call the pointer might already be emptied when
  // fd() is evaluated.
  const int fd = replacement->fd();
  return std::unique_ptr<TextFile>(
      new TextFile(fd, path, std::move(replacement)));
}

std::unique_ptr<TextFile> TextFile::OpenIfExists(
    std::string_view name, const common::SourceLocation& where) {
  CheckFileName(name, where);
  return OpenReading(ResolveName(name), /*if_exists=*/true, where);
}

std::unique_ptr<TextFile> TextFile::ReadDescriptor(int fd, std::string path) {
  return std::unique_ptr<TextFile>(new TextFile(fd, std::move(path)));
}

std::unique_ptr<TextFile> TextFile::OpenReading(
    const std::string& path, bool if_exists,
    const common::SourceLocation& where) {
  // O_NONBLOCK: opening a FIFO does not wait for a writer.
  const int fd = OpenRetrying(TrustedLinkTarget(path, where),
                              O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    // Only a missing file counts as absent. Other errors, such as refused access, are still
    // thrown, so a caller never mistakes an unreadable file for none.
    if (if_exists && errno == ENOENT) return nullptr;
    throw OpenFailure(errno, path, where);
  }
  // The type is asked of the open descriptor, not of the path, so it describes the very file that
  // will be read even if the name changes meanwhile.
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode) ||
      (if_exists && !S_ISREG(status.st_mode))) {
    close(fd);
    throw RunError(ErrorKind::kPathFileAccessError, path, 0, where);
  }
  // Reads wait for data again, as on any file.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<TextFile>(new TextFile(fd, path));
}

TextFile::TextFile(int fd, std::string path,
                   std::unique_ptr<ReplacementFile> replacement)
    : OpenFile(fd, std::move(path), std::move(replacement)),
      buffer_size_(replacing() ? kTextBufferSize : kTextReadBufferSize) {
  // Allocated in the body because buffer_ is declared before buffer_size_; an initializer for it
  // would run before the size is set.
  buffer_ = std::make_unique<char[]>(buffer_size_);
}

int TextFile::Refill(const common::SourceLocation& where) {
  if (replacing() || fd_ < 0) {
    throw RunError(ErrorKind::kIllegalFunctionCall, path_, 0, where);
  }
  // The end is remembered, so bytes added to the file later are not picked up.
  if (physical_end_) return -1;
  // A line or item may run on for gigabytes (a device, zero bytes): a
  // signal or stop is taken at every fill.
  ThrowIfInterrupted();
  const ssize_t got = ReadSome(fd_, buffer_.get(), buffer_size_);
  if (got < 0) throw RunError::FromErrno(errno, path_, where);
  if (got == 0) {
    physical_end_ = true;
    return -1;
  }
  // Positions change only after a successful read. An interruption or error above leaves them as
  // they were, and the caller can read again.
  buffer_pos_ = 0;
  buffer_end_ = static_cast<std::size_t>(got);
  // The remembered stops are offsets into the old contents.
  rare_stops_found_ = false;
  // The cast keeps a byte FFh at 255, apart from the -1 of the end.
  return static_cast<unsigned char>(buffer_[0]);
}

std::size_t TextFile::FindInBuffer(char byte, std::size_t end) const {
  const void* found =
      std::memchr(buffer_.get() + buffer_pos_, byte, end - buffer_pos_);
  return found == nullptr
             ? end
             : static_cast<std::size_t>(static_cast<const char*>(found) -
                                        buffer_.get());
}

// Needs a filled buffer. With "ab LF cd CR LF" and the position at 0, the LF at 2 bounds the
// search for a CR, and 2 is returned. From 3 on, the LF is searched again and found at 6, and the
// CR at 5 is the stop. A stop equal to buffer_end_ is never passed, so a byte that is absent is
// searched once per fill.
std::size_t TextFile::LineStop() {
  // A zero or 1Ah byte is looked for once per buffer fill, and again only
  // when the read position has passed it.
  if (!rare_stops_found_ || next_zero_ < buffer_pos_) {
    next_zero_ = FindInBuffer('\0', buffer_end_);
  }
  if (!rare_stops_found_ || next_end_byte_ < buffer_pos_) {
    next_end_byte_ = FindInBuffer(kEndOfFileByte, buffer_end_);
  }
  if (!rare_stops_found_ || next_line_feed_ < buffer_pos_) {
    next_line_feed_ = FindInBuffer('\n', buffer_end_);
  }
  rare_stops_found_ = true;
  return FindInBuffer('\r',
                      std::min({next_zero_, next_end_byte_, next_line_feed_}));
}

// The look behind a CR may refill the buffer, so a CR LF split between two fills still counts as
// one line end.
void TextFile::SkipLineEnd(const common::SourceLocation& where) {
  const int next = PeekByte(where);
  if (next == kLineFeed) {
    ++buffer_pos_;
  } else if (next == kCarriageReturn) {
    ++buffer_pos_;
    if (PeekByte(where) == kLineFeed) ++buffer_pos_;
  }
}

bool TextFile::AtEnd(const common::SourceLocation& where) {
  const int next = PeekByte(where);
  return next < 0 || next == kEndOfFile;
}

void TextFile::SkipSpaces(const common::SourceLocation& where) {
  while (PeekByte(where) == ' ') ++buffer_pos_;
}

void TextFile::ReadLine(std::string& line,
                        const common::SourceLocation& where) {
  ThrowIfInterrupted();
  if (AtEnd(where))
    throw RunError(ErrorKind::kInputPastEndOfFile, path_, 0, where);
  // Cleared only after the end check, so a failed call leaves the caller's text alone.
  line.clear();
  for (;;) {
    const int next = PeekByte(where);
    if (next < 0 || next == kEndOfFile) break;
    // The plain bytes up to the next one that needs a look.
    const std::size_t stop = LineStop();
    line.append(buffer_.get() + buffer_pos_, stop - buffer_pos_);
    buffer_pos_ = stop;
    // The line goes on in the next fill. This must come before buffer_[stop] is read, which would
    // lie behind the valid bytes.
    if (buffer_pos_ == buffer_end_) continue;
    const char stop_byte = buffer_[stop];
    if (stop_byte == kEndOfFileByte) break;
    if (stop_byte == '\0') {  // zero bytes are dropped
      ++buffer_pos_;
      continue;
    }
    SkipLineEnd(where);
    break;
  }
}

std::string TextFile::ReadItem(const common::SourceLocation& where) {
  ThrowIfInterrupted();
  SkipSpaces(where);
  if (AtEnd(where))
    throw RunError(ErrorKind::kInputPastEndOfFile, path_, 0, where);
  std::string item;
  if (PeekByte(where) == '"') {
    ++buffer_pos_;
    for (int next = PeekByte(where); next >= 0 && next != kEndOfFile;
         next = PeekByte(where)) {
      ++buffer_pos_;
      if (next == '"') break;
      if (next != '\0') item.push_back(static_cast<char>(next));
    }
    SkipSpaces(where);
    // After the closing quote any other byte is left in place and starts the next item: "q"x,y
    // gives q, x and y.
    if (PeekByte(where) == ',') {
      ++buffer_pos_;
    } else {
      SkipLineEnd(where);
    }
    return item;
  }
  for (int next = PeekByte(where); next >= 0 && next != kEndOfFile;
       next = PeekByte(where)) {
    // Tested before the position moves, because SkipLineEnd expects to stand on the line end.
    if (next == kCarriageReturn || next == kLineFeed) {
      SkipLineEnd(where);
      break;
    }
    ++buffer_pos_;
    if (next == ',') break;
    if (next == '\0') continue;
    item.push_back(static_cast<char>(next));
  }
  // A tab is trimmed in front but kept at the end. An item of blanks alone becomes empty.
  const std::size_t first = item.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = item.find_last_not_of(' ');
  return item.substr(first, last - first + 1);
}

void TextFile::WriteBytes(std::string_view bytes) {
  const common::SourceLocation where = common::SourceLocation::current();
  if (!replacing() || fd_ < 0) {
    throw RunError(ErrorKind::kIllegalFunctionCall, path_, 0, where);
  }
  print_column_ = FileColumnAfter(print_column_, bytes);
  // With 510 bytes waiting, 5 more are split: 2 fill the buffer, 512 are written, 3 stay. A full
  // buffer is emptied at once, so there is room at every pass.
  while (!bytes.empty()) {
    const std::size_t room = buffer_size_ - buffer_used_;
    const std::size_t take = std::min(room, bytes.size());
    std::memcpy(buffer_.get() + buffer_used_, bytes.data(), take);
    buffer_used_ += take;
    bytes.remove_prefix(take);
    if (buffer_used_ == buffer_size_) {
      // Reset before the write, so a block that failed is not left waiting for WriteOut to write
      // again.
      buffer_used_ = 0;
      const int error = WriteAll(fd_, buffer_.get(), buffer_size_);
      if (error != 0) throw RunError::FromErrno(error, path_, where);
    }
  }
}

// Returns the error number instead of throwing, and leaves buffer_used_ for Forget to clear.
int TextFile::WriteOut() noexcept {
  return WriteAll(fd_, buffer_.get(), buffer_used_);
}

void TextFile::Forget() noexcept {
  buffer_used_ = buffer_pos_ = buffer_end_ = 0;
}

}  // namespace common
