// Sequential text files, read line by line or item by item, or written.
//
// A file is written through a 512-byte buffer and read through one of
// 64 KiB (fewer reads of a long listing; nothing else about reading
// depends on the size).  Written files get
// CR LF line ends (from WriteLineEnd), no wrapping and no end-of-file byte.
// A reading file ends at its physical end or at a 1Ah byte, which is never
// consumed.
//
// A line end is CR LF, an LF alone or a CR alone: a file whose lines end in
// CR LF, one whose lines end in LF (as Linux tools write them) and one that
// mixes the two read the same lines.
//
// ReadLine: the bytes up to the next line end, which is consumed; zero
// bytes are dropped; a 1Ah byte or the physical end also ends the line.  At
// the end: "Input past end of file".
//
// ReadItem: spaces are skipped (the end before a non-space byte: "Input past
// end of file").  A double quote starts an item that runs to the next double
// quote, CR and LF inside included; after it spaces are skipped and a comma
// or a line end consumed.  Otherwise the item runs to a comma or a line end
// (consumed), leading blanks (space, tab) and trailing spaces removed.
// Zero bytes are dropped from both kinds of item.
#ifndef FILES_TEXT_FILE_H_
#define FILES_TEXT_FILE_H_

#include <memory>
#include <string>
#include <string_view>

#include "base/output_target.h"
#include "base/source_location.h"
#include "files/open_files.h"
#include "files/replacement_file.h"

namespace common {

inline constexpr std::size_t kTextBufferSize = 512;
inline constexpr std::size_t kTextReadBufferSize = 64 * 1024;
inline constexpr char kEndOfFileByte = 0x1A;

class TextFile : public OutputTarget, public OpenFile {
 public:
  enum class Mode { kRead, kWrite };

  // Reading: an existing file that is not a folder ("File not found",
  // "Path not found", "Permission denied", "Path/File access error"),
  // through trusted links only (trusted_link.h).
  // Writing: the contents replace the file at the name whole when Close
  // succeeds (replacement_file.h); until then, and for good when the run
  // ends otherwise, the name keeps its old file.  Names are checked and
  // resolved (file_name.h).
  static std::unique_ptr<TextFile> Open(
      std::string_view name, Mode mode,
      const common::SourceLocation& where = common::SourceLocation::current());
  // Reading a file that may be missing: nothing when there is none; a
  // name that is not a regular file is a "Path/File access error", one
  // that cannot be read "Permission denied".
  static std::unique_ptr<TextFile> OpenIfExists(
      std::string_view name,
      const common::SourceLocation& where = common::SourceLocation::current());
  // Reading a file already open for reading, such as a file a tool opened
  // (tool_files.h), found at `path`; the TextFile then owns `fd`.
  static std::unique_ptr<TextFile> ReadDescriptor(int fd, std::string path);

  // The next line into `line`, whose room is reused from line to line.
  void ReadLine(std::string& line, const common::SourceLocation& where =
                                       common::SourceLocation::current());
  std::string ReadLine(
      const common::SourceLocation& where = common::SourceLocation::current()) {
    std::string line;
    ReadLine(line, where);
    return line;
  }
  std::string ReadItem(
      const common::SourceLocation& where = common::SourceLocation::current());
  // Consumes the spaces (20h) at the read position, up to the end.
  void SkipSpaces(
      const common::SourceLocation& where = common::SourceLocation::current());
  // No byte left, or the next byte is 1Ah.
  bool AtEnd(
      const common::SourceLocation& where = common::SourceLocation::current());

  // OutputTarget (writing files only).
  int PrintColumn() const override { return print_column_; }
  int LineWidth() const override { return 0; }
  void WriteBytes(std::string_view bytes) override;
  void WriteLineEnd() override { WriteBytes("\r\n"); }

 private:
  // Writing when `replacement` is set, reading otherwise.
  TextFile(int fd, std::string path,
           std::unique_ptr<ReplacementFile> replacement = nullptr);
  // Opens `path` for reading.  With `if_exists`, a missing file is nothing
  // and only a regular file is taken; otherwise anything but a folder.
  static std::unique_ptr<TextFile> OpenReading(
      const std::string& path, bool if_exists,
      const common::SourceLocation& where);
  // Reading: the next byte without consuming it; -1 at the physical end.
  int PeekByte(const common::SourceLocation& where) {
    return buffer_pos_ < buffer_end_
               ? static_cast<unsigned char>(buffer_[buffer_pos_])
               : Refill(where);
  }
  // Reading the buffer empty: fills it and returns its first byte.
  int Refill(const common::SourceLocation& where);
  // Where the buffer's first `byte` at or behind the read position and
  // before `end` stands; `end` when there is none.
  std::size_t FindInBuffer(char byte, std::size_t end) const;
  // Where the line being read stops within the buffer: its first CR, LF,
  // zero byte or 1Ah byte at or behind the read position, or buffer_end_.
  std::size_t LineStop();
  // Consumes the line end that starts at the read position, if one does:
  // CR LF, LF or CR.
  void SkipLineEnd(const common::SourceLocation& where);
  int WriteOut() noexcept override;
  void Forget() noexcept override;

  // kTextReadBufferSize bytes when reading, kTextBufferSize when writing.
  std::unique_ptr<char[]> buffer_;
  std::size_t buffer_size_;
  std::size_t buffer_used_ = 0;  // writing: bytes waiting
  std::size_t buffer_pos_ = 0;   // reading: next byte
  std::size_t buffer_end_ = 0;   // reading: bytes in the buffer
  bool physical_end_ = false;
  // Reading: where the buffer's next zero byte, next 1Ah byte and next LF
  // stand (buffer_end_ for none), searched from a read position at or
  // before today's: found once per fill and again only once the read has
  // passed them, not once per line (a file of lines ended by a CR alone is
  // not searched to its end for an LF at every line).
  bool rare_stops_found_ = false;
  std::size_t next_zero_ = 0;
  std::size_t next_end_byte_ = 0;
  std::size_t next_line_feed_ = 0;
  int print_column_ = 0;
};

}  // namespace common

#endif  // FILES_TEXT_FILE_H_
