#include "formats/listing_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/failure.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "base/text_utils.h"
#include "formats/export_line.h"

namespace common {
namespace {

constexpr char kEndOfData = 0x1A;

void TakeLine(std::string_view line, LineCounts& counts, HitSink& sink) {
  ++counts.lines;
  ListingHit hit;
  switch (CutListingLine(line, hit)) {
    case LineKind::kBlank:
      ++counts.blank;
      sink.PassOver(LineKind::kBlank, counts.lines);
      return;
    case LineKind::kNoFrequency:
      ++counts.no_frequency;
      sink.PassOver(LineKind::kNoFrequency, counts.lines);
      return;
    case LineKind::kHit:
      ++counts.hits;
      if (!hit.timed) ++counts.untimed;
      sink.Take(hit);
      return;
  }
}

// The lines of `bytes`, which holds whole lines (and no zero byte); the
// last one may lack its line end.
void TakeLines(std::string_view bytes, LineCounts& counts, HitSink& sink) {
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  while (at < end) {
    const auto* lf = static_cast<const char*>(
        std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    const char* const stop = lf != nullptr ? lf : end;
    std::string_view piece(at, static_cast<std::size_t>(stop - at));
    if (lf != nullptr && !piece.empty() && piece.back() == '\r') {
      piece.remove_suffix(1);
    }
    // A CR alone also ends a line.
    for (std::size_t cr; (cr = piece.find('\r')) != std::string_view::npos;) {
      TakeLine(piece.substr(0, cr), counts, sink);
      piece.remove_prefix(cr + 1);
    }
    if (lf != nullptr || !piece.empty()) TakeLine(piece, counts, sink);
    at = lf != nullptr ? lf + 1 : end;
  }
}

// Removes the zero bytes of `data[0, size)`; the new size.
std::size_t DropZeros(char* data, std::size_t size) {
  if (std::memchr(data, '\0', size) == nullptr) return size;
  return static_cast<std::size_t>(std::remove(data, data + size, '\0') - data);
}

// Where the complete lines of a block end: behind its last LF, or its last
// CR that is not the block's last byte (which may be followed by an LF in
// the next block); 0 when there is no such line end.
std::size_t CompleteLinesEnd(const char* data, std::size_t size) {
  const auto* lf = static_cast<const char*>(memrchr(data, '\n', size));
  if (lf != nullptr) return static_cast<std::size_t>(lf - data) + 1;
  if (size < 2) return 0;
  const auto* cr = static_cast<const char*>(memrchr(data, '\r', size - 1));
  return cr != nullptr ? static_cast<std::size_t>(cr - data) + 1 : 0;
}

}  // namespace

LineKind CutListingLine(std::string_view line, ListingHit& hit) {
  const common::ExportLine cut = common::CutExportLine(line);
  if (!common::HoldsFrequencyText(cut.frequency)) {
    return common::TrimText(line).empty() ? LineKind::kBlank
                                          : LineKind::kNoFrequency;
  }
  const auto value = ParseDecimal(common::TrimText(cut.frequency), kMegahertz);
  if (!value) return LineKind::kNoFrequency;
  hit.frequency = *value;
  hit.mode = cut.mode;
  hit.description = cut.description;
  hit.date = cut.date;
  hit.squelch = common::TrimText(cut.squelch);
  const auto day = ParseListingDate(hit.date);
  const auto second = day ? ParseListingTime(cut.time) : std::nullopt;
  hit.timed = day && second;
  hit.moment = hit.timed ? MomentOf(*day, *second) : 0;
  return LineKind::kHit;
}

void ReadListingBytes(std::string_view bytes, LineCounts& counts,
                      HitSink& sink) {
  bytes = bytes.substr(0, bytes.find(kEndOfData));
  if (bytes.find('\0') == std::string_view::npos) {
    TakeLines(bytes, counts, sink);
    return;
  }
  std::string copy(bytes);
  copy.resize(DropZeros(copy.data(), copy.size()));
  TakeLines(copy, counts, sink);
}

void ReadListingFile(int fd, const std::string& name, LineCounts& counts,
                     HitSink& sink) {
  struct stat status {};
  if (fstat(fd, &status) != 0) FailOnFile(name, errno);
  if (S_ISREG(status.st_mode)) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  const auto buffer = std::make_unique<char[]>(kListingBlockSize);
  std::size_t held = 0;  // bytes of an unfinished line at the front
  for (;;) {
    const ssize_t got =
        common::ReadSome(fd, buffer.get() + held, kListingBlockSize - held);
    if (got < 0) FailOnFile(name, errno);
    // A block takes milliseconds: a signal ends even an endless listing.
    common::ThrowIfInterrupted();
    std::size_t size =
        held + DropZeros(buffer.get() + held, static_cast<std::size_t>(got));
    const auto* end_of_data =
        static_cast<const char*>(std::memchr(buffer.get(), kEndOfData, size));
    const bool last = got == 0 || end_of_data != nullptr;
    if (end_of_data != nullptr) {
      size = static_cast<std::size_t>(end_of_data - buffer.get());
    }
    std::size_t lines_end = last ? size : CompleteLinesEnd(buffer.get(), size);
    if (lines_end == 0 && size == kListingBlockSize) lines_end = size;
    TakeLines(std::string_view(buffer.get(), lines_end), counts, sink);
    if (last) return;
    held = size - lines_end;
    std::memmove(buffer.get(), buffer.get() + lines_end, held);
  }
}

}  // namespace common
