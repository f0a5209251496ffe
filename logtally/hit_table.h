// The hit table: one entry per frequency text, kept in the work file.
//
// The work file temp$$$.aor is a record file (common/record_file.h) of
// 48-byte HitRecords; record k lies at byte offset 48 * (k - 1):
//
//   offset size field        stored as
//        0   10 Frequency    frequency text, left-justified, blank-filled
//       10    2 Squelch      squelch text, right-justified, blank-filled
//       12    2 Hits         16-bit signed, little-endian
//       14   25 Description  left-justified, blank-filled
//       39    1 Mode         mode letter (a blank when there was none)
//       40    8 Date         left-justified, blank-filled
//
// Longer texts keep their first bytes.  The entries are records 2 to
// RecordCount in the order their frequency texts first came up; record 1 is
// never written as an entry.  A record that was never written (record 1, a
// record number refused because its text holds "N", anything past the end)
// reads as 48 zero bytes.  The table lives only in the file: no copy of
// its records is held in memory.
//
// Merging a line with frequency text T: records 1 to RecordCount are
// examined in order and the first whose 10-byte Frequency field, blanks
// included, contains T as consecutive bytes takes the line (an empty T is
// in every field).  Without a match RecordCount grows by one and the line
// starts a new entry there.  When RecordCount is already 32767 the search
// runs past it to a negative record number: "Bad record number".
#ifndef LOGTALLY_HIT_TABLE_H_
#define LOGTALLY_HIT_TABLE_H_

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/record_file.h"
#include "common/text_file.h"

namespace logtally {

inline constexpr char kWorkFileName[] = "temp$$$.aor";
inline constexpr int kHitRecordLength = 48;
inline constexpr int kFrequencyWidth = 10;
inline constexpr int kSquelchWidth = 2;
inline constexpr int kHitsWidth = 2;
inline constexpr int kDescriptionWidth = 25;
inline constexpr int kModeWidth = 1;
inline constexpr int kDateWidth = 8;

// How the search walks the table: kPlain reads every examined record with
// its own read; kMapped scans the file's memory mapping and gives the same
// answer.
enum class SearchMode { kPlain, kMapped };

class HitTable {
 public:
  // OpenWorkFile: opens (creating) the work file with the HitRecord layout.
  static HitTable OpenWorkFile();

  // The record number of the first entry whose Frequency field contains
  // `text`, or 0 when none does.  Leaves that record in the buffer.
  int16_t FindRecord(std::string_view text, SearchMode mode);

  // Fills the six fields and writes record `number`, unless the frequency
  // text holds a capital "N": then nothing is written.
  void StoreHitRecord(int16_t number, std::string_view frequency,
                      std::string_view squelch, int16_t hits,
                      std::string_view description, std::string_view mode,
                      std::string_view date);

  // Merges one export line into the table (see above).
  void MergeLine(std::string_view line, SearchMode mode);

  void ReadRecord(int16_t number) { file_->ReadRecord(number); }
  std::string_view Frequency() const { return fields_[0].text(); }
  std::string_view Squelch() const { return fields_[1].text(); }
  int16_t Hits() const;
  std::string_view Description() const { return fields_[3].text(); }
  std::string_view Mode() const { return fields_[4].text(); }
  std::string_view Date() const { return fields_[5].text(); }

  int16_t record_count() const { return record_count_; }
  common::RecordFile& file() { return *file_; }

 private:
  explicit HitTable(std::unique_ptr<common::RecordFile> file);
  int16_t FindPlain(std::string_view text);
  int16_t FindMapped(std::string_view text);
  int16_t TakeMappedRecord(int16_t number, const uint8_t* base);
  // Fills the six fields; false (nothing filled) for a text with "N".
  bool FillHitRecord(std::string_view frequency, std::string_view squelch,
                     int16_t hits, std::string_view description,
                     std::string_view mode, std::string_view date);

  std::unique_ptr<common::RecordFile> file_;
  std::vector<common::RecordField> fields_;
  int16_t record_count_ = 1;
};

// The collect phase: reads the listing to its end, showing "Processing line
// " and the count at row 1, column 55, and merges every line.  Returns the
// number of lines read (16 bits, wrapping).
int16_t CollectHits(common::Console& console, common::TextFile& listing,
                    HitTable& table, SearchMode mode = SearchMode::kMapped);

}  // namespace logtally

#endif  // LOGTALLY_HIT_TABLE_H_
