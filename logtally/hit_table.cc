#include "logtally/hit_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/number_text.h"
#include "common/report_line.h"
#include "common/run_error.h"
#include "logtally/export_line.h"

namespace logtally {
namespace {

constexpr int16_t kLastRecordNumber = 32767;
static_assert(kIndexedFieldWidth == kFrequencyWidth);

enum Field { kFrequency, kSquelch, kHits, kDescription, kMode, kDate };
constexpr std::array<int, 6> kFieldWidths = {kFrequencyWidth, kSquelchWidth,
                                             kHitsWidth,      kDescriptionWidth,
                                             kModeWidth,      kDateWidth};

// The six fields laid on a record's bytes.
std::vector<common::RecordField> LayFields(uint8_t* bytes) {
  std::vector<common::RecordField> fields;
  for (const int width : kFieldWidths) {
    fields.emplace_back(bytes, static_cast<std::size_t>(width));
    bytes += width;
  }
  return fields;
}

// A record's texts as views, so that a line's fields go into the buffer
// without copies of their own.
struct FieldTexts {
  std::string_view frequency;
  std::string_view squelch;
  int32_t hits;
  std::string_view description;
  std::string_view mode;
  std::string_view date;
};

void StoreHits(const common::RecordField& field, int32_t hits) {
  const std::string bytes = common::Int32Bytes(hits);
  std::memcpy(field.bytes().data(), bytes.data(), bytes.size());
}

// The hit count of record `number` after one more line: an entry's stops
// at the most the report shows.
int32_t OneMoreHit(int16_t number, int32_t hits) {
  if (number != 1 && hits >= common::kReportMaxHits) {
    throw common::RunError(common::ErrorKind::kOverflow);
  }
  return hits + 1;
}

// Every field but the frequency: what a merged line brings.
void FillLineFields(const std::vector<common::RecordField>& fields,
                    const FieldTexts& texts) {
  common::SetRight(fields[kSquelch], texts.squelch);
  StoreHits(fields[kHits], texts.hits);
  common::SetLeft(fields[kDescription], texts.description);
  common::SetLeft(fields[kMode], texts.mode);
  common::SetLeft(fields[kDate], texts.date);
}

void FillFields(const std::vector<common::RecordField>& fields,
                const FieldTexts& texts) {
  common::SetLeft(fields[kFrequency], texts.frequency);
  FillLineFields(fields, texts);
}

void FillFields(const std::vector<common::RecordField>& fields,
                const HitRecord& record) {
  FillFields(fields, FieldTexts{record.frequency, record.squelch, record.hits,
                                record.description, record.mode, record.date});
}

HitRecord TakeFields(const std::vector<common::RecordField>& fields) {
  return {std::string(fields[kFrequency].text()),
          std::string(fields[kSquelch].text()),
          common::BytesInt32(fields[kHits].text()),
          std::string(fields[kDescription].text()),
          std::string(fields[kMode].text()),
          std::string(fields[kDate].text())};
}

bool HoldsCapitalN(std::string_view frequency) {
  return frequency.find('N') != std::string_view::npos;
}

// The containment test of one text against many fields, done with 8-byte
// loads: at each of the 11 - m start positions of a text of m bytes the
// field's 8 bytes there are masked and compared with the text's first ones
// and, for a text of 9 or 10 bytes, the field's 8 bytes under the text's
// last 8 (which overlap the first ones) with those.
class FieldMatcher {
 public:
  explicit FieldMatcher(std::string_view text)
      : starts_(kFrequencyWidth + 1 - static_cast<int>(text.size())) {
    const std::size_t head = std::min<std::size_t>(text.size(), 8);
    if (head > 0) std::memcpy(&head_, text.data(), head);
    mask_ = head == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * head)) - 1;
    tail_ = head_;
    tail_mask_ = mask_;
    if (text.size() > 8) {
      tail_offset_ = text.size() - 8;
      std::memcpy(&tail_, text.data() + tail_offset_, sizeof tail_);
    }
  }

  // `field` must have at least 17 readable bytes (a whole record does).
  bool Matches(const uint8_t* field) const {
    for (int at = 0; at < starts_; ++at) {
      if (MatchesAt(field, at)) return true;
    }
    return false;
  }

  // The text stands at byte `at` of the field.
  bool MatchesAt(const uint8_t* field, int at) const {
    return (Load(field + at) & mask_) == head_ &&
           (Load(field + at + tail_offset_) & tail_mask_) == tail_;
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
  uint64_t tail_mask_ = 0;
};

// The number (from 1) of the first of `count` records from `base` whose
// frequency field `matches`, or 0.
template <typename Match>
std::size_t FirstMatch(const uint8_t* base, std::size_t count, Match matches) {
  for (std::size_t k = 1; k <= count; ++k) {
    if (matches(base + (k - 1) * kHitRecordLength)) return k;
  }
  return 0;
}

}  // namespace

HitRecord StoredForm(const HitRecord& record) {
  std::array<uint8_t, kHitRecordLength> bytes{};
  const std::vector<common::RecordField> fields = LayFields(bytes.data());
  FillFields(fields, record);
  return TakeFields(fields);
}

HitTable::HitTable(std::unique_ptr<common::RecordFile> file, SearchMode search)
    : file_(std::move(file)),
      fields_(LayFields(file_->buffer().data())),
      search_(search) {}

HitTable HitTable::OpenWorkFile(SearchMode search) {
  return HitTable(
      common::RecordFile::CreateOwn(kWorkFileName, kHitRecordLength), search);
}

HitRecord HitTable::BufferedRecord() const { return TakeFields(fields_); }

bool HitTable::FillBuffer(const HitRecord& record) {
  if (HoldsCapitalN(record.frequency)) return false;
  FillFields(fields_, record);
  return true;
}

int16_t HitTable::FindRecord(std::string_view text) {
  if (record_count_ == 1) return 0;
  return search_ == SearchMode::kPlain ? FindPlain(text) : FindMapped(text);
}

int16_t HitTable::FindPlain(std::string_view text) {
  // The counter is 16 bits: past 32767 it wraps to a negative number, which
  // the record file refuses.
  for (int16_t k = 1; k <= record_count_; k = common::Wrap16(k + 1)) {
    file_->ReadRecord(k);
    if (fields_[kFrequency].text().find(text) != std::string_view::npos) {
      return k;
    }
  }
  return 0;
}

int16_t HitTable::FindMapped(std::string_view text) {
  const auto contents = file_->MappedContents();
  if (!contents) return FindPlain(text);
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
    found = FirstMatch(base, last_whole,
                       [&](const uint8_t* f) { return matcher.Matches(f); });
  }
  if (found != 0) {
    // The record goes into the buffer from the mapping, as a read would
    // have put it there.
    std::memcpy(file_->buffer().data(), base + (found - 1) * kHitRecordLength,
                kHitRecordLength);
    return static_cast<int16_t>(found);
  }
  // Records past the whole ones are read as any record is; from the first
  // one wholly past the end on they all read as zeros, so one of those
  // answers for the rest.
  for (int32_t k = static_cast<int32_t>(last_whole) + 1; k <= record_count_;
       ++k) {
    file_->ReadRecord(k);
    if (fields_[kFrequency].text().find(text) != std::string_view::npos) {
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

void HitTable::IndexFields(const uint8_t* base, std::size_t count) {
  // The frequency field of a record the index holds never changes: a merge
  // keeps it, a new entry goes behind the end, and StoreHitRecord, which
  // may write any record, drops the index.
  for (; indexed_ < count; ++indexed_) {
    const auto* field =
        reinterpret_cast<const char*>(base + indexed_ * kHitRecordLength);
    first_of_field_.AddFirst(std::string_view(field, kFrequencyWidth),
                             static_cast<int16_t>(indexed_ + 1));
  }
}

void HitTable::LoadRecord(int16_t number) {
  if (search_ == SearchMode::kMapped && number > 0) {
    // A record wholly inside the mapping is taken from it, as a read would
    // have given it.
    const auto contents = file_->MappedContents();
    const auto end = static_cast<std::size_t>(number) * kHitRecordLength;
    if (contents && end <= contents->size()) {
      std::memcpy(file_->buffer().data(),
                  contents->data() + (end - kHitRecordLength),
                  kHitRecordLength);
      return;
    }
  }
  file_->ReadRecord(number);
}

HitRecord HitTable::ReadHitRecord(int16_t number) {
  LoadRecord(number);
  return BufferedRecord();
}

void HitTable::StoreHitRecord(int16_t number, const HitRecord& record) {
  first_of_field_.Clear();
  indexed_ = 0;
  if (FillBuffer(record)) file_->WriteRecord(number);
}

void HitTable::MergeLine(std::string_view line) {
  const ExportLine cut = CutExportLine(line);
  const int16_t found = FindRecord(cut.frequency);
  if (found != 0) {
    if (search_ == SearchMode::kPlain) {
      // The merge as values: the oracle of the one done in the buffer.
      const HitRecord stored = ReadHitRecord(found);
      if (HoldsCapitalN(stored.frequency)) return;
      const HitRecord merged{stored.frequency,
                             std::string(cut.squelch),
                             OneMoreHit(found, stored.hits),
                             std::string(cut.description),
                             std::string(cut.mode),
                             std::string(cut.date)};
      if (FillBuffer(merged)) file_->WriteRecord(found);
      return;
    }
    // The stored record, which the search left in the buffer, is merged
    // there: its frequency stays, the line brings the rest, and it goes
    // back where it was found.
    if (HoldsCapitalN(fields_[kFrequency].text())) return;
    const int32_t hits = common::BytesInt32(fields_[kHits].text());
    FillLineFields(fields_, {{},
                             cut.squelch,
                             OneMoreHit(found, hits),
                             cut.description,
                             cut.mode,
                             cut.date});
    file_->RewriteMappedRecord(found);
    return;
  }
  record_count_ = common::Wrap16(record_count_ + 1);
  if (HoldsCapitalN(cut.frequency)) return;
  FillFields(fields_, FieldTexts{cut.frequency, cut.squelch, 1, cut.description,
                                 cut.mode, cut.date});
  file_->WriteRecord(record_count_);
}

}  // namespace logtally
