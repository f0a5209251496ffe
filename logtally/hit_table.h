// The hit table: one entry per frequency text, kept in the work file.
//
// The work file temp$$$.aor is a record file (common/record_file.h) of
// 50-byte HitRecords; record k lies at byte offset 50 * (k - 1):
//
//   offset size field        stored as
//        0   10 Frequency    frequency text, left-justified, blank-filled
//       10    2 Squelch      squelch text, right-justified, blank-filled
//       12    4 Hits         32-bit signed, little-endian
//       16   25 Description  left-justified, blank-filled
//       41    1 Mode         mode letter (a blank when there was none)
//       42    8 Date         left-justified, blank-filled
//
// Longer texts keep their first bytes.  The entries are records 2 to
// RecordCount in the order their frequency texts first came up; record 1 is
// never written as an entry.  A record that was never written (record 1, a
// record number refused because its text holds "N", anything past the end)
// reads as 50 zero bytes.  The table lives only in the file: no copy of
// its records is held in memory (the search keeps an index of their
// frequency fields, see SearchMode).  A HitRecord is one record's fields as
// values, each text exactly its field's width as stored.
//
// Merging a line with frequency text T: records 1 to RecordCount are
// examined in order and the first whose 10-byte Frequency field, blanks
// included, contains T as consecutive bytes takes the line (an empty T is
// in every field).  Without a match RecordCount grows by one and the line
// starts a new entry there.  When RecordCount is already 32767 the search
// runs past it to a negative record number: "Bad record number".
//
// An entry counts its hits up to kReportMaxHits (99,999, the most the
// report's Hits column holds); a line that would take it past them is an
// "Overflow", and the entry stays as it was.  Record 1, which takes the
// lines without a frequency text and is never reported, counts on without
// that limit.
#ifndef LOGTALLY_HIT_TABLE_H_
#define LOGTALLY_HIT_TABLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_file.h"
#include "logtally/field_index.h"

namespace logtally {

inline constexpr char kWorkFileName[] = "temp$$$.aor";
inline constexpr int kHitRecordLength = 50;
inline constexpr int kFrequencyWidth = 10;
inline constexpr int kSquelchWidth = 2;
inline constexpr int kHitsWidth = 4;
inline constexpr int kDescriptionWidth = 25;
inline constexpr int kModeWidth = 1;
inline constexpr int kDateWidth = 8;

struct HitRecord {
  std::string frequency;
  std::string squelch;
  int32_t hits = 0;
  std::string description;
  std::string mode;
  std::string date;

  bool operator==(const HitRecord&) const = default;
};

// The record as the work file holds it: each text left-justified and
// blank-filled (the squelch right-justified), a longer text cut to its
// first bytes.
HitRecord StoredForm(const HitRecord& record);

// How the search walks the table: kPlain reads every examined record with
// its own read; kMapped scans the file's memory mapping, and for a text as
// wide as the field looks the records' fields up in an index built from
// the mapping, and gives the same answer.
enum class SearchMode { kPlain, kMapped };

class HitTable {
 public:
  // OpenWorkFile: creates the work file afresh, as the run's own (whatever
  // is at the name is removed first; see RecordFile::CreateOwn), with the
  // HitRecord layout.  The plain search is there to check the mapped one
  // against.
  static HitTable OpenWorkFile(SearchMode search = SearchMode::kMapped);

  // The record number of the first entry whose Frequency field contains
  // `text`, that record left in the file's buffer; or 0 when none does.
  int16_t FindRecord(std::string_view text);

  // Writes `record` (in its stored form) as record `number`, unless its
  // frequency text holds a capital "N": then nothing is written.
  void StoreHitRecord(int16_t number, const HitRecord& record);
  HitRecord ReadHitRecord(int16_t number);

  // Merges one export line into the table (see above).
  void MergeLine(std::string_view line);

  // While lines are merged one after another: the work file grows ahead of
  // its records instead of by a write of each new one
  // (RecordFile::SetGrowInSteps), and turned off it is cut back to its
  // exact length.  What the table reads and holds is the same either way.
  void SetGrowInSteps(bool on) { file_->SetGrowInSteps(on); }

  int16_t record_count() const { return record_count_; }
  common::RecordFile& file() { return *file_; }

 private:
  HitTable(std::unique_ptr<common::RecordFile> file, SearchMode search);
  int16_t FindPlain(std::string_view text);
  int16_t FindMapped(std::string_view text);
  // Record `number` into the file's buffer (from the mapping when it can).
  void LoadRecord(int16_t number);
  // The record now in the file's buffer.
  HitRecord BufferedRecord() const;
  // Fills the buffer; false (nothing filled) for a text with "N".
  bool FillBuffer(const HitRecord& record);
  // Takes records up to `count` of the mapping at `base` into the index.
  void IndexFields(const uint8_t* base, std::size_t count);

  std::unique_ptr<common::RecordFile> file_;
  std::vector<common::RecordField> fields_;
  SearchMode search_;
  int16_t record_count_ = 1;
  // The mapped search's index: each whole frequency field of records 1 to
  // indexed_ and the first of those records that holds it.
  FieldIndex first_of_field_;
  std::size_t indexed_ = 0;
};

}  // namespace logtally

#endif  // LOGTALLY_HIT_TABLE_H_
