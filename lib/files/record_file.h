// Random-access files of fixed-length records.
//
// On disk a record file is the plain concatenation of its records, each
// exactly L bytes (L = 1 to 32767), without header or separator.  Record
// n (n = 1, 2, ...) occupies bytes (n - 1) * L to n * L - 1.  Record
// numbers are 32-bit signed; 0 and below are a "Bad record number".
//
//   - A record past the end of the file reads as L zero bytes (a record
//     partly past the end reads the bytes that are there, then zeros).
//   - Writing record n past the end extends the file to exactly n * L bytes;
//     a skipped stretch reads as zero bytes.
//   - A read copies a record out of the file, a write copies one in; what
//     the records hold is the business of their own encoder and decoder.
//     No record is cached, so the file always holds every record written.
//     A write of a record wholly inside the file goes straight into the
//     file's shared mapping when one is there and every block of the file
//     is allocated; any other write is a positioned write.
#ifndef FILES_RECORD_FILE_H_
#define FILES_RECORD_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/source_location.h"
#include "files/open_files.h"

namespace common {

inline constexpr int kMaxRecordLength = 32767;

class RecordFile : public OpenFile {
 public:
  // The program's own new file: whatever is at the name is removed first
  // (a link itself, never what it points to), then the file is created
  // exclusively, without following a link, for the owner only.  Something
  // that cannot be removed (a folder) is a "Path/File access error".
  static std::unique_ptr<RecordFile> CreateOwn(
      std::string_view name, int record_length,
      const common::SourceLocation& where = common::SourceLocation::current());

  ~RecordFile() override { CloseQuietly(); }

  // Record `number` into `record` (record_length() bytes).
  void Read(
      int32_t number, std::span<uint8_t> record,
      const common::SourceLocation& where = common::SourceLocation::current());
  // `record` (record_length() bytes) as record `number`.
  void Write(
      int32_t number, std::span<const uint8_t> record,
      const common::SourceLocation& where = common::SourceLocation::current());

  int record_length() const { return record_length_; }

  // The file's bytes, as long as this program has made it, seen through a
  // shared memory mapping, so that a search can scan the records without a
  // read per record.  The mapping reserves room beyond the end and follows
  // every write at once; nothing when the file cannot be mapped.  The span
  // is valid until the next call or the close and does not grow with later
  // writes.
  std::optional<std::span<const uint8_t>> MappedContents() {
    // Called at every search: the usual case, the mapping already large
    // enough, is answered here.
    if (map_ != nullptr && map_length_ >= static_cast<std::size_t>(size_)) {
      return std::span<const uint8_t>(static_cast<const uint8_t*>(map_),
                                      static_cast<std::size_t>(size_));
    }
    return MapContents();
  }

 private:
  RecordFile(int fd, std::string path, int record_length);
  // MappedContents where the mapping has to be made or grown.
  std::optional<std::span<const uint8_t>> MapContents();
  // Unmaps the file.
  void Forget() noexcept override;

  int record_length_;
  // Every block of bytes 0 to size_ - 1 is allocated on the disk, so a
  // store into a writable mapping of them cannot fail.
  bool allocated_ = true;
  int64_t size_ = 0;
  void* map_ = nullptr;
  std::size_t map_length_ = 0;
};

}  // namespace common

#endif  // FILES_RECORD_FILE_H_
