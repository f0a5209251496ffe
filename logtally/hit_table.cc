#include "logtally/hit_table.h"

#include <algorithm>
#include <cstring>

#include "base/number_text.h"
#include "base/run_error.h"
#include "formats/export_line.h"
#include "formats/report_line.h"

namespace logtally {
namespace {

constexpr int16_t kLastRecordNumber = 32767;
static_assert(kIndexedFieldWidth == kFrequencyWidth);

// The hit count of record `number` after one more line: an entry's stops
// at the most the report shows.
int32_t OneMoreHit(int16_t number, int32_t hits) {
  if (number != 1 && hits >= common::kReportMaxHits) {
    throw common::RunError(common::ErrorKind::kOverflow);
  }
  return hits + 1;
}

// The containment test of one text of fewer than 10 bytes against many
// fields, done with 8-byte loads: at each of the 11 - m start positions of
// a text of m bytes the field's 8 bytes there are masked and compared with
// the text's first ones and, for a text of 9 bytes, the field's 8 bytes
// under the text's last 8 (which overlap the first ones) with those.
class FieldMatcher {
 public:
  explicit FieldMatcher(std::string_view text)
      : starts_(kFrequencyWidth + 1 - static_cast<int>(text.size())) {
    const std::size_t head = std::min<std::size_t>(text.size(), 8);
    if (head > 0) std::memcpy(&head_, text.data(), head);
    mask_ = head == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * head)) - 1;
    tail_ = head_;
    if (text.size() > 8) {
      tail_offset_ = text.size() - 8;
      std::memcpy(&tail_, text.data() + tail_offset_, sizeof tail_);
    }
  }

  // `field` must have at least 17 readable bytes (a whole record does).
  bool Matches(const uint8_t* field) const {
    for (int at = 0; at < starts_; ++at) {
      if ((Load(field + at) & mask_) == head_ &&
          (Load(field + at + tail_offset_) & mask_) == tail_) {
        return true;
      }
    }
    return false;
  }

 private:
  static uint64_t Load(const uint8_t* bytes) {
    uint64_t window;
    std::memcpy(&window, bytes, sizeof window);
    return window;
  }

  int starts_;
  std::size_t tail_offset_ = 0;
  uint64_t head_ = 0;
  uint64_t mask_ = 0;
  uint64_t tail_ = 0;
};

}  // namespace

HitTable HitTable::OpenWorkFile() {
  return HitTable(
      common::RecordFile::CreateOwn(kWorkFileName, kHitRecordLength));
}

int16_t HitTable::FindRecord(std::string_view text) {
  if (record_count_ == 1) return 0;
  const auto contents = file_->MappedContents();
  if (!contents) throw common::RunError(common::ErrorKind::kOutOfMemory);
  const std::size_t size = contents->size();
  const uint8_t* base = contents->data();
  const std::size_t last_whole =
      std::min<std::size_t>(record_count_, size / kHitRecordLength);
  std::size_t found = 0;
  if (text.size() == static_cast<std::size_t>(kFrequencyWidth)) {
    // A text as wide as the field (the usual one: the listing's column is
    // as wide) is only in a field equal to it: the index answers.
    IndexFields(base, last_whole);
    found = static_cast<std::size_t>(first_of_field_.Find(text));
  } else if (text.size() < static_cast<std::size_t>(kFrequencyWidth)) {
    const FieldMatcher matcher(text);
    for (std::size_t k = 1; k <= last_whole && found == 0; ++k) {
      if (matcher.Matches(base + (k - 1) * kHitRecordLength)) found = k;
    }
  }
  if (found != 0) return static_cast<int16_t>(found);
  // Records past the whole ones are read as any record is; from the first
  // one wholly past the end on they all read as zeros, so one of those
  // answers for the rest.
  HitRecordBytes record;
  for (int32_t k = static_cast<int32_t>(last_whole) + 1; k <= record_count_;
       ++k) {
    file_->Read(k, record);
    const std::string_view field(reinterpret_cast<const char*>(record.data()),
                                 kFrequencyWidth);
    if (field.find(text) != std::string_view::npos) {
      return static_cast<int16_t>(k);
    }
    if (static_cast<std::size_t>(k - 1) * kHitRecordLength >= size) break;
  }
  if (record_count_ == kLastRecordNumber) {
    // The search runs on past the last valid record number.
    file_->Read(common::Wrap16(kLastRecordNumber + 1), record);
  }
  return 0;
}

void HitTable::IndexFields(const uint8_t* base, std::size_t count) {
  // The frequency field of a record the index holds never changes: a merge
  // keeps it and a new entry goes behind the end.
  for (; indexed_ < count; ++indexed_) {
    const auto* field =
        reinterpret_cast<const char*>(base + indexed_ * kHitRecordLength);
    first_of_field_.AddFirst(std::string_view(field, kFrequencyWidth),
                             static_cast<int16_t>(indexed_ + 1));
  }
}

void HitTable::ReadHitRecord(int16_t number, HitRecord& record) {
  // A record wholly inside the mapping is taken from it, as a read would
  // have given it.
  const auto contents = file_->MappedContents();
  const auto end = static_cast<std::size_t>(number) * kHitRecordLength;
  if (number > 0 && contents && end <= contents->size()) {
    DecodeHitRecord(contents->data() + (end - kHitRecordLength), record);
    return;
  }
  HitRecordBytes bytes;
  file_->Read(number, bytes);
  DecodeHitRecord(bytes.data(), record);
}

void HitTable::MergeLine(std::string_view line) {
  const common::ExportLine cut = common::CutExportLine(line);
  int16_t number = FindRecord(cut.frequency);
  HitRecord& record = merged_;
  if (number == 0) {
    number = record_count_ = common::Wrap16(record_count_ + 1);
    if (common::HoldsCapitalN(cut.frequency)) return;
    record.frequency.assign(cut.frequency);
    record.hits = 1;
  } else {
    // The stored record keeps its frequency; the line brings the rest.
    ReadHitRecord(number, record);
    if (common::HoldsCapitalN(record.frequency)) return;
    record.hits = OneMoreHit(number, record.hits);
  }
  record.squelch.assign(cut.squelch);
  record.description.assign(cut.description);
  record.mode.assign(cut.mode);
  record.date.assign(cut.date);
  file_->Write(number, EncodeHitRecord(record));
}

}  // namespace logtally
