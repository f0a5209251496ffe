#include "formats/listing_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "base/failure.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "base/text_utils.h"
#include "formats/export_line.h"

namespace common {
namespace {

constexpr char kEndOfData = 0x1A;
constexpr std::size_t kFrequencyFieldSize =
    kExportFrequencyColumns.last - kExportFrequencyColumns.first + 1;

// Cuts the lines of one listing.  A listing repeats its frequency texts
// and its dates line after line: each text is read once, its value kept
// (the frequencies in a small table by their text, the date of the line
// before).
class LineCutter {
 public:
  LineKind Cut(std::string_view line, ListingHit& hit);

 private:
  // A frequency field and what it holds.
  struct FrequencySlot {
    enum class Holds : uint8_t { kNothingKept, kValue, kNoValue, kNoText };
    Holds holds = Holds::kNothingKept;
    uint8_t size = 0;
    std::array<char, kFrequencyFieldSize> text{};
    Millihertz value = 0;
  };
  static constexpr std::size_t kFrequencySlots = 1024;
  static constexpr std::size_t kDateSize = 8;

  const FrequencySlot& FrequencyOf(std::string_view field);
  std::optional<Day> DayOf(std::string_view date);

  std::vector<FrequencySlot> frequencies_ =
      std::vector<FrequencySlot>(kFrequencySlots);
  std::size_t kept_ = 0;
  FrequencySlot unkept_;
  std::size_t date_size_ = 0;
  std::array<char, kDateSize> date_{};
  std::optional<Day> day_;
  bool date_kept_ = false;
};

const LineCutter::FrequencySlot& LineCutter::FrequencyOf(
    std::string_view field) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : field) {
    hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  // Open addressing: the slot of the text, or the empty one where it goes.
  // A full table is emptied for the texts to come; a field wider than its
  // columns (which CutExportLine never gives) is read without being kept.
  std::size_t at = hash % kFrequencySlots;
  while (frequencies_[at].holds != FrequencySlot::Holds::kNothingKept) {
    const FrequencySlot& kept = frequencies_[at];
    if (std::string_view(kept.text.data(), kept.size) == field) return kept;
    at = (at + 1) % kFrequencySlots;
  }
  if (kept_ == kFrequencySlots / 2) {
    // Full: the texts of the lines to come are kept in place of those.
    std::fill(frequencies_.begin(), frequencies_.end(), FrequencySlot());
    kept_ = 0;
    at = hash % kFrequencySlots;
  }
  const bool keep = field.size() <= kFrequencyFieldSize;
  FrequencySlot& slot = keep ? frequencies_[at] : unkept_;
  if (keep) {
    ++kept_;
    slot.size = static_cast<uint8_t>(field.size());
    std::copy(field.begin(), field.end(), slot.text.begin());
  }
  if (!HoldsFrequencyText(field)) {
    slot.holds = FrequencySlot::Holds::kNoText;
  } else if (const auto value = ParseDecimal(TrimText(field), kMegahertz)) {
    slot.holds = FrequencySlot::Holds::kValue;
    slot.value = *value;
  } else {
    slot.holds = FrequencySlot::Holds::kNoValue;
  }
  return slot;
}

std::optional<Day> LineCutter::DayOf(std::string_view date) {
  if (date_kept_ && std::string_view(date_.data(), date_size_) == date) {
    return day_;
  }
  day_ = ParseListingDate(date);
  date_size_ = std::min(date.size(), kDateSize);
  std::copy_n(date.begin(), date_size_, date_.begin());
  date_kept_ = date.size() <= kDateSize;
  return day_;
}

LineKind LineCutter::Cut(std::string_view line, ListingHit& hit) {
  const ExportLine cut = CutExportLine(line);
  const FrequencySlot& frequency = FrequencyOf(cut.frequency);
  switch (frequency.holds) {
    case FrequencySlot::Holds::kNoText:
      return TrimText(line).empty() ? LineKind::kBlank : LineKind::kNoFrequency;
    case FrequencySlot::Holds::kNoValue:
    case FrequencySlot::Holds::kNothingKept:
      return LineKind::kNoFrequency;
    case FrequencySlot::Holds::kValue:
      break;
  }
  hit.frequency = frequency.value;
  hit.mode = cut.mode;
  hit.description = cut.description;
  hit.date = cut.date;
  hit.squelch = TrimText(cut.squelch);
  const auto day = DayOf(hit.date);
  const auto second = day ? ParseListingTime(cut.time) : std::nullopt;
  hit.timed = day && second;
  hit.moment = hit.timed ? MomentOf(*day, *second) : 0;
  return LineKind::kHit;
}

void TakeLine(std::string_view line, LineCutter& cutter, LineCounts& counts,
              HitSink& sink) {
  ++counts.lines;
  ListingHit hit;
  switch (cutter.Cut(line, hit)) {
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
void TakeLines(std::string_view bytes, LineCutter& cutter, LineCounts& counts,
               HitSink& sink) {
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
      TakeLine(piece.substr(0, cr), cutter, counts, sink);
      piece.remove_prefix(cr + 1);
    }
    if (lf != nullptr || !piece.empty()) TakeLine(piece, cutter, counts, sink);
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
  LineCutter cutter;
  return cutter.Cut(line, hit);
}

void ReadListingBytes(std::string_view bytes, LineCounts& counts,
                      HitSink& sink) {
  bytes = bytes.substr(0, bytes.find(kEndOfData));
  LineCutter cutter;
  if (bytes.find('\0') == std::string_view::npos) {
    TakeLines(bytes, cutter, counts, sink);
    return;
  }
  std::string copy(bytes);
  copy.resize(DropZeros(copy.data(), copy.size()));
  TakeLines(copy, cutter, counts, sink);
}

void ReadListingFile(int fd, const std::string& name, LineCounts& counts,
                     HitSink& sink) {
  struct stat status {};
  if (fstat(fd, &status) != 0) FailOnFile(name, errno);
  if (S_ISREG(status.st_mode)) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // The block and the texts' values are kept for the thread's next
  // listing (no sink reads a listing of its own).  The block is not
  // cleared: only the room the reads fill takes memory.
  thread_local const auto buffer =
      std::make_unique_for_overwrite<char[]>(kListingBlockSize);
  thread_local LineCutter cutter;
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
    TakeLines(std::string_view(buffer.get(), lines_end), cutter, counts, sink);
    if (last) return;
    held = size - lines_end;
    std::memmove(buffer.get(), buffer.get() + lines_end, held);
  }
}

}  // namespace common
