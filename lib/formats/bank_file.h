// Rewriting one bank of the receiver's bank file, one channel record at a
// time (the record layout is in formats/bank_record.h), as every program
// that writes it does.
#ifndef FORMATS_BANK_FILE_H_
#define FORMATS_BANK_FILE_H_

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "files/file_lock.h"
#include "files/replacement_file.h"
#include "formats/bank_record.h"

namespace common {

// The bank file as it was before the last run that replaced it, kept in
// the bank file's folder: ar3000.bak for ar3000.frr, whatever the case of
// its letters; for another bank file, its name with the extension (from
// its last dot, not a leading one) replaced by ".bak", or ".bak" added to
// a name without one or that already ends so ("other.frr" keeps
// "other.bak", "banks" keeps "banks.bak", "old.bak" keeps "old.bak.bak").
inline constexpr char kBankBackupName[] = "ar3000.bak";
inline constexpr char kBackupEnding[] = ".bak";

// The backup's path for the bank file at `path`.
std::string BackupPathOf(const std::string& path);

// The start of a run: for a bank file in the current folder, the
// temporaries that killed runs left beside it and its backup are removed
// (files/replacement_file.h); a stranger's link at either name is
// "Permission denied" (files/trusted_link.h); a missing bank file at
// `path` (or a link to nothing there) is created empty; a name that is not
// a regular file is a "Path/File access error".  `path` is where
// FindBankFile found the bank file (formats/bank_record.h), whatever the
// case of its letters.
void PrepareBankFile(const std::string& path);

// One run's change of the bank file.  The file is rewritten whole
// (files/replacement_file.h): the records are written into a copy of it,
// the run's own temporary, which takes the name at Commit, and a run that
// ends otherwise leaves the bank file as it was.  Until Commit the run
// holds the lock of the bank file, so that runs loading other banks at the
// same moment wait for each other and every bank written survives.  A
// link to nothing at the name is first replaced by an empty bank file, one
// run at a time (the folder's lock, waited for), so that there is a file
// to lock.  The new file and the backup get the permission bits, owner and
// group of the bank file they copy.
class BankFile {
 public:
  // The bank file as it was when the lock was taken.
  std::span<const uint8_t> old_contents() const { return old_contents_; }
  // Writes `record` as record `number` (from 1) of the copy.
  void WriteChannel(int32_t number, const BankRecord& record);

 private:
  friend void RewriteBankFile(const std::string&,
                              const std::function<void(BankFile&)>&,
                              const std::function<void()>&);
  // Waits for and takes the lock of the bank file at `path`, then starts
  // the copy.
  explicit BankFile(const std::string& path);
  // Keeps the old bank file as its backup beside it (one generation; none
  // when the old file was empty), puts the new one in its place and lets
  // the lock go.  Both files are written and flushed before either is
  // renamed, then `before_renames` runs (the last work that may fail; an
  // error there leaves both names as they were); the backup takes its name
  // before the new bank file, so that an undo copy is there at every
  // moment.
  void Commit(const std::function<void()>& before_renames);

  std::string path_;
  // Declared before the copy, so that it goes last: the copy is discarded
  // before another run may take the lock.
  FileLock lock_;
  // The locked bank file as it was found.
  struct stat model_ {};
  std::vector<uint8_t> old_contents_;
  std::unique_ptr<ReplacementFile> copy_;
};

// One whole change: Open, `fill` (which writes the bank's records and may
// finish other work of the run), Commit with `before_renames`.  An error
// on the way leaves the bank file and its backup as they were.
void RewriteBankFile(const std::string& path,
                     const std::function<void(BankFile&)>& fill,
                     const std::function<void()>& before_renames = {});

}  // namespace common

#endif  // FORMATS_BANK_FILE_H_
