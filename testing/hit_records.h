// For tests: hit records written straight into a work file, and the plain
// search, as reference of the hit table's merge.
#ifndef TESTING_HIT_RECORDS_H_
#define TESTING_HIT_RECORDS_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "base/run_error.h"
#include "formats/export_line.h"
#include "formats/report_line.h"
#include "logtally/hit_record.h"
#include "logtally/hit_table.h"

namespace logtally {

// The record as the work file holds it.
inline HitRecord StoredForm(const HitRecord& record) {
  return DecodeHitRecord(EncodeHitRecord(record).data());
}

// `record` as record `number` of the table's work file, unless its
// frequency holds "N".  The search is not told: a test stores only records
// that keep the frequency fields the search has seen.
inline void StoreHitRecord(HitTable& table, int16_t number,
                           const HitRecord& record) {
  if (common::HoldsCapitalN(record.frequency)) return;
  table.file().Write(number, EncodeHitRecord(record));
}

// The merge of the hit table (hit_table.h) done the plain way, in memory:
// each line's text is looked for in every record in turn.  Bytes() is what
// the work file then holds.
class ReferenceHitTable {
 public:
  void MergeLine(std::string_view line) {
    const common::ExportLine cut = common::CutExportLine(line);
    int16_t found = 0;
    for (int16_t k = 1; record_count_ > 1 && found == 0; ++k) {
      if (k > record_count_) break;
      if (Record(k).frequency.find(cut.frequency) != std::string::npos) {
        found = k;
      }
      if (k == 32767) {
        if (found == 0) {
          throw common::RunError(common::ErrorKind::kBadRecordNumber);
        }
        break;
      }
    }
    HitRecord merged{std::string(cut.frequency),
                     std::string(cut.squelch),
                     1,
                     std::string(cut.description),
                     std::string(cut.mode),
                     std::string(cut.date)};
    if (found == 0) {
      found = record_count_ = common::Wrap16(record_count_ + 1);
    } else {
      const HitRecord stored = Record(found);
      merged.frequency = stored.frequency;
      if (found != 1 && stored.hits >= common::kReportMaxHits) {
        throw common::RunError(common::ErrorKind::kOverflow);
      }
      merged.hits = stored.hits + 1;
    }
    if (common::HoldsCapitalN(merged.frequency)) return;
    const HitRecordBytes bytes = EncodeHitRecord(merged);
    const auto end = static_cast<std::size_t>(found) * kHitRecordLength;
    if (bytes_.size() < end) bytes_.resize(end, '\0');
    bytes_.replace(end - kHitRecordLength, kHitRecordLength,
                   reinterpret_cast<const char*>(bytes.data()),
                   kHitRecordLength);
  }

  HitRecord Record(int16_t number) const {
    HitRecordBytes bytes{};
    const auto start = static_cast<std::size_t>(number - 1) * kHitRecordLength;
    for (std::size_t i = 0; i < bytes.size() && start + i < bytes_.size();
         ++i) {
      bytes[i] = static_cast<uint8_t>(bytes_[start + i]);
    }
    return DecodeHitRecord(bytes.data());
  }
  const std::string& Bytes() const { return bytes_; }
  int16_t record_count() const { return record_count_; }

 private:
  std::string bytes_;
  int16_t record_count_ = 1;
};

}  // namespace logtally

#endif  // TESTING_HIT_RECORDS_H_
