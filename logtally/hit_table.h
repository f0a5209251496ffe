// The hit table: one entry per frequency text, kept in the work file.
//
// The work file temp$$$.aor holds HitRecords (logtally/hit_record.h).  The
// entries are records 2 to RecordCount in the order their frequency texts
// first came up; record 1 is never written as an entry.  A record that was
// never written (record 1, a record number refused because its text holds
// "N", anything past the end) reads as 50 zero bytes.  The table lives only
// in the file: no copy of its records is held in memory.  The search reads
// the records from the file's mapping, and for a text as wide as the field
// looks the records' fields up in an index built from the mapping.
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
#include <string_view>
#include <utility>

#include "files/record_file.h"
#include "logtally/field_index.h"
#include "logtally/hit_record.h"

namespace logtally {

inline constexpr char kWorkFileName[] = "temp$$$.aor";

class HitTable {
 public:
  // Creates the work file afresh, as the run's own (whatever is at the
  // name is removed first; see RecordFile::CreateOwn).
  static HitTable OpenWorkFile();

  // The record number of the first entry whose Frequency field contains
  // `text`, or 0 when none does.
  int16_t FindRecord(std::string_view text);
  HitRecord ReadHitRecord(int16_t number) {
    HitRecord record;
    ReadHitRecord(number, record);
    return record;
  }
  // The same into `record`, whose texts keep their room.
  void ReadHitRecord(int16_t number, HitRecord& record);

  // Merges one export line into the table (see above).
  void MergeLine(std::string_view line);

  int16_t record_count() const { return record_count_; }
  common::RecordFile& file() { return *file_; }

 private:
  explicit HitTable(std::unique_ptr<common::RecordFile> file)
      : file_(std::move(file)) {}
  // Takes records up to `count` of the mapping at `base` into the index.
  void IndexFields(const uint8_t* base, std::size_t count);

  std::unique_ptr<common::RecordFile> file_;
  int16_t record_count_ = 1;
  // The index: each whole frequency field of records 1 to indexed_ and the
  // first of those records that holds it.
  FieldIndex first_of_field_;
  std::size_t indexed_ = 0;
  // The record a merge changes, kept so that its texts keep their room
  // from line to line.
  HitRecord merged_;
};

}  // namespace logtally

#endif  // LOGTALLY_HIT_TABLE_H_
