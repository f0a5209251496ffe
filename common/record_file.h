// Random-access files of fixed-length records.
//
// On disk a record file is the plain concatenation of its records, each
// exactly L bytes (L = 1 to 32767; 128 by default), without header or
// separator.  Record n (n = 1, 2, ...) occupies bytes (n - 1) * L to
// n * L - 1.  Record numbers are 32-bit signed; 0 and below are a
// "Bad record number".
//
//   - A record past the end of the file reads as L zero bytes (a record
//     partly past the end reads the bytes that are there, then zeros).
//   - Writing record n past the end extends the file to exactly n * L bytes;
//     a skipped stretch reads as zero bytes.
//   - Every read is a positioned read of L bytes; every write a positioned
//     write of L bytes, or a store of them straight into the file's shared
//     mapping (RewriteMappedRecord, SetGrowInSteps).  No record is cached,
//     so the file always holds every record written.
//
// Each open file has one record buffer of L bytes, zero at open.  Only a
// read, a field store or a copy into buffer() changes it: a write leaves
// it as it is, so a field
// stored once keeps its value for every later record written.  Fields are
// fixed-width windows on the buffer, laid one after another from byte 0.
//
// Stored forms: text left-justified (SetLeft: the bytes, then blanks; a
// longer text is cut) or right-justified (SetRight: blanks, then the text;
// a text as long as the field or longer keeps its first bytes); 16- and
// 32-bit signed integers in two's complement, least significant byte first
// (300 is 2C 01; -1 is FF FF FF FF).
#ifndef COMMON_RECORD_FILE_H_
#define COMMON_RECORD_FILE_H_

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/open_files.h"
#include "common/replacement_file.h"
#include "common/source_location.h"

namespace common {

inline constexpr int kDefaultRecordLength = 128;
inline constexpr int kMaxRecordLength = 32767;

class RecordField {
 public:
  RecordField() = default;
  RecordField(uint8_t* start, std::size_t width)
      : start_(start), width_(width) {}
  // The field's bytes as a text, whatever they hold.
  std::string_view text() const {
    return {reinterpret_cast<const char*>(start_), width_};
  }
  std::span<uint8_t> bytes() const { return {start_, width_}; }
  std::size_t width() const { return width_; }

 private:
  uint8_t* start_ = nullptr;
  std::size_t width_ = 0;
};

void SetLeft(const RecordField& field, std::string_view text);
void SetRight(const RecordField& field, std::string_view text);

std::string Int16Bytes(int16_t value);
std::string Int32Bytes(int32_t value);
// The first two bytes, low byte first; fewer than two: "Illegal function
// call".
int16_t BytesInt16(
    std::string_view text,
    const common::SourceLocation& where = common::SourceLocation::current());
// The first four bytes, low byte first; fewer than four: "Illegal function
// call".
int32_t BytesInt32(
    std::string_view text,
    const common::SourceLocation& where = common::SourceLocation::current());

class RecordFile : public OpenFile {
 public:
  // Opens read-write, creating an empty file when there is none; where the
  // system refuses read-write access, write-only, then read-only.
  static std::unique_ptr<RecordFile> Open(
      std::string_view name, int record_length = kDefaultRecordLength,
      const common::SourceLocation& where = common::SourceLocation::current());
  // The program's own new file: whatever is at the name is removed first
  // (a link itself, never what it points to), then the file is created
  // exclusively, without following a link, for the owner only.  Something
  // that cannot be removed (a folder) is a "Path/File access error".
  static std::unique_ptr<RecordFile> CreateOwn(
      std::string_view name, int record_length = kDefaultRecordLength,
      const common::SourceLocation& where = common::SourceLocation::current());

  // A file rewritten whole (replacement_file.h): the records are written
  // into a temporary that starts as a copy of `old_contents` and takes the
  // name when Close succeeds; a run that ends otherwise leaves the name as
  // it was.  `model` as ReplacementFile::Create has it.
  static std::unique_ptr<RecordFile> OpenReplacing(
      std::string_view name, int record_length,
      std::span<const uint8_t> old_contents,
      const std::optional<struct stat>& model = std::nullopt,
      const common::SourceLocation& where = common::SourceLocation::current());
  ~RecordFile() override;

  // Lays fields of the given widths from byte 0 of the buffer.
  std::vector<RecordField> DefineFields(std::initializer_list<int> widths);

  void ReadRecord(int32_t number, const common::SourceLocation& where =
                                      common::SourceLocation::current());
  void WriteRecord(int32_t number, const common::SourceLocation& where =
                                       common::SourceLocation::current());

  int record_length() const { return record_length_; }
  std::span<uint8_t> buffer() { return buffer_; }
  std::span<const uint8_t> buffer() const { return buffer_; }
  // The file's length as this program has made it.
  int64_t size() const { return size_; }

  // The file's bytes 0 to size() - 1 seen through a shared memory mapping
  // (writable as well when the file is), so that a search can scan the
  // records without a read per record.  The mapping reserves room beyond
  // the end and follows every write at once (writes stay positioned writes,
  // so a full disk is "Disk full", never a fault); nothing when the file
  // cannot be mapped (opened write-only, say).  The span is valid until the
  // next call or the close and does not grow with later writes.
  std::optional<std::span<const uint8_t>> MappedContents() {
    // Called at every search and merge: the usual case, the
    // mapping already large enough, is answered here.
    if (map_ != nullptr && map_length_ >= static_cast<std::size_t>(size_) &&
        readable_ && fd_ >= 0) {
      return std::span<const uint8_t>(static_cast<const uint8_t*>(map_),
                                      static_cast<std::size_t>(size_));
    }
    return MapContents();
  }

  // Writes the buffer as record `number`, which lies wholly inside the
  // file, straight into the mapping of MappedContents: the file holds the
  // record at once, exactly as after WriteRecord, without a system call.
  // Where a store into the mapping could fail (the file may have
  // unallocated stretches, or it is not mapped read-write) it is an
  // ordinary WriteRecord.
  void RewriteMappedRecord(
      int32_t number,
      const common::SourceLocation& where = common::SourceLocation::current());

  // For a file that grows by many records, one after another (the
  // program's own work file): with `on`, a record written past the end is
  // stored into the mapping of MappedContents, once the file has been made
  // longer ahead of it, by at least kGrowthStep bytes at a time, with
  // blocks of its own that read as zeros.  size() still counts only what
  // was written as records, and reads past it still give zeros.  A step
  // that the disk or the file size limit refuses is not taken: that record
  // is an ordinary WriteRecord and fails as one would.  Turning it off,
  // and any close, cuts the file back to size(), so that the file is then
  // exactly as long as without this.  Files rewritten whole do not grow in
  // steps.
  void SetGrowInSteps(bool on, const common::SourceLocation& where =
                                   common::SourceLocation::current());
  static constexpr int64_t kGrowthStep = 64 * 1024;

  // A file rewritten whole: closes it without committing; the temporary is
  // handed over for the caller to commit (CommitTogether) or discard.
  std::unique_ptr<ReplacementFile> CloseUncommitted(
      const common::SourceLocation& where = common::SourceLocation::current());

  // OpenFile
  void Close(const common::SourceLocation& where =
                 common::SourceLocation::current()) override;
  void CloseQuietly() noexcept override;
  const std::string& path() const override { return path_; }

 private:
  RecordFile(int fd, std::string path, int record_length, bool readable,
             bool writable);
  // Unmaps the file and takes it off the open files; the descriptor that
  // it returns is the caller's to close.
  int Release() noexcept;
  // MappedContents where the mapping has to be made or grown.
  std::optional<std::span<const uint8_t>> MapContents();
  // Maps at least the first `length` bytes; false when the file cannot be
  // mapped.
  bool MapAtLeast(std::size_t length);
  // The store of a record past the end when growing in steps: false, with
  // nothing changed but perhaps the file's length ahead, when it must be an
  // ordinary write.
  bool StoreAhead(int64_t offset);
  // Cuts what growing in steps left beyond size(); 0 or the errno of the
  // failure.
  int CutToSize() noexcept;

  int fd_;
  std::string path_;
  int record_length_;
  bool readable_;
  bool writable_;
  // Every block of bytes 0 to size() - 1 is allocated on the disk, so a
  // store into a writable mapping of them cannot fail.
  bool allocated_ = false;
  int64_t size_ = 0;
  // Growing in steps: the file's length on the disk, size() or more, and
  // the most the file size limit lets it have.
  bool grow_in_steps_ = false;
  int64_t length_ahead_ = 0;
  int64_t size_limit_ = 0;
  std::vector<uint8_t> buffer_;
  void* map_ = nullptr;
  std::size_t map_length_ = 0;
  // A file rewritten whole: the temporary that takes the name at Close.
  std::unique_ptr<ReplacementFile> replacement_;
};

}  // namespace common

#endif  // COMMON_RECORD_FILE_H_
