#include "logtally/hit_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/number_text.h"
#include "logtally/export_line.h"

namespace logtally {
namespace {

constexpr int16_t kLastRecordNumber = 32767;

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

void FillFields(const std::vector<common::RecordField>& fields,
                const HitRecord& record) {
  common::SetLeft(fields[kFrequency], record.frequency);
  common::SetRight(fields[kSquelch], record.squelch);
  common::SetLeft(fields[kHits], common::Int16Bytes(record.hits));
  common::SetLeft(fields[kDescription], record.description);
  common::SetLeft(fields[kMode], record.mode);
  common::SetLeft(fields[kDate], record.date);
}

HitRecord TakeFields(const std::vector<common::RecordField>& fields) {
  return {std::string(fields[kFrequency].text()),
          std::string(fields[kSquelch].text()),
          common::BytesInt16(fields[kHits].text()),
          std::string(fields[kDescription].text()),
          std::string(fields[kMode].text()),
          std::string(fields[kDate].text())};
}

bool HoldsCapitalN(std::string_view frequency) {
  return frequency.find('N') != std::string_view::npos;
}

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
  if (text.size() <= static_cast<std::size_t>(kFrequencyWidth)) {
    const FieldMatcher matcher(text);
    for (std::size_t k = 1; k <= last_whole; ++k) {
      if (matcher.Matches(base + (k - 1) * kHitRecordLength)) {
        return static_cast<int16_t>(k);
      }
    }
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

HitRecord HitTable::ReadHitRecord(int16_t number) {
  if (search_ == SearchMode::kMapped && number > 0) {
    // A record wholly inside the mapping is taken from it, as a read would
    // have given it.
    const auto contents = file_->MappedContents();
    const auto end = static_cast<std::size_t>(number) * kHitRecordLength;
    if (contents && end <= contents->size()) {
      std::memcpy(file_->buffer().data(),
                  contents->data() + (end - kHitRecordLength),
                  kHitRecordLength);
      return BufferedRecord();
    }
  }
  file_->ReadRecord(number);
  return BufferedRecord();
}

void HitTable::StoreHitRecord(int16_t number, const HitRecord& record) {
  if (FillBuffer(record)) file_->WriteRecord(number);
}

void HitTable::MergeLine(std::string_view line) {
  const ExportLine cut = CutExportLine(line);
  const int16_t found = FindRecord(cut.frequency);
  if (found != 0) {
    const HitRecord stored = ReadHitRecord(found);
    const HitRecord merged{stored.frequency,
                           std::string(cut.squelch),
                           common::Wrap16(stored.hits + 1),
                           std::string(cut.description),
                           std::string(cut.mode),
                           std::string(cut.date)};
    if (FillBuffer(merged)) {
      // The mapped search writes the record back where it found it.
      if (search_ == SearchMode::kPlain) {
        file_->WriteRecord(found);
      } else {
        file_->RewriteMappedRecord(found);
      }
    }
    return;
  }
  record_count_ = common::Wrap16(record_count_ + 1);
  StoreHitRecord(record_count_,
                 {std::string(cut.frequency), std::string(cut.squelch), 1,
                  std::string(cut.description), std::string(cut.mode),
                  std::string(cut.date)});
}

}  // namespace logtally
