// Writing the receiver's bank file ar3000.frr, one channel record at a
// time through the file's record buffer (the record layout is in
// common/bank_record.h).
#ifndef CHANLOAD_BANK_FILE_H_
#define CHANLOAD_BANK_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/bank_record.h"
#include "common/file_lock.h"
#include "common/record_file.h"

namespace chanload {

// The bank file as it was before the last run that replaced it.
inline constexpr char kBankBackupName[] = "ar3000.bak";

// The start of a run: a missing bank file at `path` (or a link to nothing
// there) is created empty; a name that is not a regular file is a
// "Path/File access error".  `path` is where common::FindBankFile found
// ar3000.frr, whatever the case of its letters.
void PrepareBankFile(const std::string& path);

// One run's change of the bank file.  The file is rewritten whole
// (common/replacement_file.h): the records are written into a copy of it,
// which takes the name at Commit, and a run that ends otherwise leaves the
// bank file as it was.  From Open to Commit the run holds the lock of the
// bank file, so that runs loading other banks at the same moment wait for
// each other and every bank written survives.
class BankFile {
 public:
  // Waits for and takes the lock of the bank file at `path`, then starts
  // the copy.  The backup goes beside it as ar3000.bak.
  static BankFile Open(const std::string& path);
  // Keeps the old bank file as ar3000.bak (one generation; none when the
  // old file was empty), puts the new one in its place and lets the lock
  // go.
  void Commit();

  // A channel filled from a report: frequency, mode letter, description.
  // Byte5, Byte6 and Bytes7To14 keep what the buffer holds.
  void SetChannel(int32_t frequency, std::string_view mode,
                  std::string_view description);
  // Byte5 and Byte6 to "N", once before the first filled channel.
  void MarkFilledChannels();
  // Every field of an empty channel.
  void SetEmptyChannel();
  void WriteRecord(int32_t number);

  common::RecordFile& file() { return *file_; }

 private:
  BankFile(common::FileLock lock, std::vector<uint8_t> old_contents,
           std::unique_ptr<common::RecordFile> file);

  // Declared first, so that it goes last: the copy is discarded before
  // another run may take the lock.
  common::FileLock lock_;
  std::vector<uint8_t> old_contents_;
  std::unique_ptr<common::RecordFile> file_;
  std::vector<common::RecordField> fields_;
};

}  // namespace chanload

#endif  // CHANLOAD_BANK_FILE_H_
