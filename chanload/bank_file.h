// Writing the receiver's bank file ar3000.frr, one channel record at a
// time through the file's record buffer (the record layout is in
// common/bank_record.h).
#ifndef CHANLOAD_BANK_FILE_H_
#define CHANLOAD_BANK_FILE_H_

#include <sys/stat.h>

#include <cstdint>
#include <functional>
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

// The start of a run: the temporaries that killed runs left beside the
// bank file and its backup are removed (common/replacement_file.h); a
// stranger's link at either name is "Permission denied"
// (common/trusted_link.h); a missing bank file at `path` (or a link to
// nothing there) is created empty; a name that is not a regular file is a
// "Path/File access error".  `path` is where common::FindBankFile found
// ar3000.frr, whatever the case of its letters.
void PrepareBankFile(const std::string& path);

// One run's change of ar3000.frr.  The file is rewritten whole
// (common/replacement_file.h): the records are written into a copy of it,
// the run's own temporary, which takes the name at Commit, and a run that
// ends otherwise leaves the bank file as it was.  From Open to Commit the
// run holds the lock of the bank file, so that runs loading other banks at
// the same moment wait for each other and every bank written survives.  A
// link to nothing at the name is first replaced by an empty bank file, one
// run at a time (the folder's lock, waited for), so that there is a file
// to lock.  The new file and the backup get the permission bits, owner and
// group of the bank file they copy.
class BankFile {
 public:
  // Waits for and takes the lock of the bank file at `path`, then starts
  // the copy.  The backup goes beside it as ar3000.bak.
  static BankFile Open(const std::string& path);
  // Keeps the old bank file as ar3000.bak (one generation; none when the
  // old file was empty), puts the new one in its place and lets the lock
  // go.  Both files are written and flushed before either is renamed, then
  // `before_renames` runs (the last work that may fail; an error there
  // leaves both names as they were); the backup takes its name before the
  // new bank file, so that an undo copy is there at every moment.
  void Commit(const std::function<void()>& before_renames = {});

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
  BankFile(common::FileLock lock, const struct stat& model,
           std::vector<uint8_t> old_contents,
           std::unique_ptr<common::RecordFile> file);

  // Declared first, so that it goes last: the copy is discarded before
  // another run may take the lock.
  common::FileLock lock_;
  // The locked bank file as it was found.
  struct stat model_;
  std::vector<uint8_t> old_contents_;
  std::unique_ptr<common::RecordFile> file_;
  std::vector<common::RecordField> fields_;
};

}  // namespace chanload

#endif  // CHANLOAD_BANK_FILE_H_
