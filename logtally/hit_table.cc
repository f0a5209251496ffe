#include "logtally/hit_table.h"

#include <algorithm>
#include <cstring>

#include "common/number_text.h"
#include "common/output_target.h"
#include "logtally/export_line.h"

namespace logtally {
namespace {

constexpr int kProgressRow = 1;
constexpr int kProgressColumn = 55;
constexpr int16_t kLastRecordNumber = 32767;

// The containment test of one text against many fields, done with 8-byte
// loads: at each of the 11 - m start positions of a text of m bytes the
// field's next 8 bytes are masked and compared with the text's first ones.
class FieldMatcher {
 public:
  explicit FieldMatcher(std::string_view text)
      : text_(text),
        starts_(kFrequencyWidth + 1 - static_cast<int>(text.size())) {
    const std::size_t head = std::min<std::size_t>(text.size(), 8);
    if (head > 0) std::memcpy(&head_, text.data(), head);
    mask_ = head == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * head)) - 1;
  }

  // `field` must have at least 17 readable bytes (a whole record does).
  bool Matches(const uint8_t* field) const {
    for (int at = 0; at < starts_; ++at) {
      uint64_t window;
      std::memcpy(&window, field + at, sizeof window);
      if ((window & mask_) == head_ &&
          (text_.size() <= 8 || std::memcmp(field + at + 8, text_.data() + 8,
                                            text_.size() - 8) == 0)) {
        return true;
      }
    }
    return false;
  }

 private:
  std::string_view text_;
  int starts_;
  uint64_t head_ = 0;
  uint64_t mask_ = 0;
};

}  // namespace

HitTable::HitTable(std::unique_ptr<common::RecordFile> file)
    : file_(std::move(file)),
      fields_(
          file_->DefineFields({kFrequencyWidth, kSquelchWidth, kHitsWidth,
                               kDescriptionWidth, kModeWidth, kDateWidth})) {}

HitTable HitTable::OpenWorkFile() {
  return HitTable(common::RecordFile::Open(kWorkFileName, kHitRecordLength));
}

int16_t HitTable::Hits() const { return common::BytesInt16(fields_[2].text()); }

int16_t HitTable::FindRecord(std::string_view text, SearchMode mode) {
  if (record_count_ == 1) return 0;
  return mode == SearchMode::kPlain ? FindPlain(text) : FindMapped(text);
}

int16_t HitTable::FindPlain(std::string_view text) {
  // The counter is 16 bits: past 32767 it wraps to a negative number, which
  // the record file refuses.
  for (int16_t k = 1; k <= record_count_; k = common::Wrap16(k + 1)) {
    file_->ReadRecord(k);
    if (Frequency().find(text) != std::string_view::npos) return k;
  }
  return 0;
}

// The examined record goes into the buffer straight from the mapping, as a
// read would have put it there.
int16_t HitTable::TakeMappedRecord(int16_t number, const uint8_t* base) {
  const std::span<uint8_t> buffer = file_->buffer();
  std::memcpy(buffer.data(),
              base + static_cast<std::size_t>(number - 1) * kHitRecordLength,
              buffer.size());
  return number;
}

int16_t HitTable::FindMapped(std::string_view text) {
  const auto contents = file_->MappedContents();
  if (!contents) return FindPlain(text);
  const std::size_t size = contents->size();
  const uint8_t* base = contents->data();
  const std::size_t last_whole =
      std::min<std::size_t>(record_count_, size / kHitRecordLength);
  if (text.size() <= static_cast<std::size_t>(kFrequencyWidth)) {
    const FieldMatcher matcher(text);
    for (std::size_t k = 1; k <= last_whole; ++k) {
      if (matcher.Matches(base + (k - 1) * kHitRecordLength)) {
        return TakeMappedRecord(static_cast<int16_t>(k), base);
      }
    }
  }
  // Records past the whole ones are read as any record is; from the first
  // one wholly past the end on they all read as zeros, so one of those
  // answers for the rest.
  for (int32_t k = static_cast<int32_t>(last_whole) + 1; k <= record_count_;
       ++k) {
    file_->ReadRecord(k);
    if (Frequency().find(text) != std::string_view::npos) {
      return static_cast<int16_t>(k);
    }
    if (static_cast<std::size_t>(k - 1) * kHitRecordLength >= size) break;
  }
  if (record_count_ == kLastRecordNumber) {
    // The search runs on past the last valid record number.
    file_->ReadRecord(common::Wrap16(kLastRecordNumber + 1));
  }
  return 0;
}

bool HitTable::FillHitRecord(std::string_view frequency,
                             std::string_view squelch, int16_t hits,
                             std::string_view description,
                             std::string_view mode, std::string_view date) {
  if (frequency.find('N') != std::string_view::npos) return false;
  common::SetLeft(fields_[0], frequency);
  common::SetRight(fields_[1], squelch);
  common::SetLeft(fields_[2], common::Int16Bytes(hits));
  common::SetLeft(fields_[3], description);
  common::SetLeft(fields_[4], mode);
  common::SetLeft(fields_[5], date);
  return true;
}

void HitTable::StoreHitRecord(int16_t number, std::string_view frequency,
                              std::string_view squelch, int16_t hits,
                              std::string_view description,
                              std::string_view mode, std::string_view date) {
  if (FillHitRecord(frequency, squelch, hits, description, mode, date)) {
    file_->WriteRecord(number);
  }
}

void HitTable::MergeLine(std::string_view line, SearchMode mode) {
  const ExportLine cut = CutExportLine(line);
  const int16_t found = FindRecord(cut.frequency, mode);
  if (found != 0) {
    // A copy: the field is stored again from its own bytes.
    const std::string stored(Frequency());
    if (FillHitRecord(stored, cut.squelch, common::Wrap16(Hits() + 1),
                      cut.description, cut.mode, cut.date)) {
      // The mapped search writes the record back where it found it.
      if (mode == SearchMode::kPlain) {
        file_->WriteRecord(found);
      } else {
        file_->RewriteMappedRecord(found);
      }
    }
    return;
  }
  record_count_ = common::Wrap16(record_count_ + 1);
  StoreHitRecord(record_count_, cut.frequency, cut.squelch, 1, cut.description,
                 cut.mode, cut.date);
}

int16_t CollectHits(common::Console& console, common::TextFile& listing,
                    HitTable& table, SearchMode mode) {
  int16_t lines_read = 0;
  while (!listing.AtEnd()) {
    const std::string line = listing.ReadLine();
    lines_read = common::Wrap16(lines_read + 1);
    console.PlaceCursor(kProgressRow, kProgressColumn);
    common::PrintText(console, "Processing line ", common::AfterItem::kStay);
    common::PrintNumber(console, lines_read, common::AfterItem::kStay);
    table.MergeLine(line, mode);
  }
  return lines_read;
}

}  // namespace logtally
