/*
 * Rewrites a bank file as a whole. PrepareBankFile comes first and sees to it that the name leads
 * to a regular file; Open then locks that file, reads its old bytes and starts a copy from them.
 * The Set methods change fields of the copy's record buffer, WriteRecord stores the buffer under a
 * record number, and Commit puts the copy in place. The old bytes stay in memory until Commit
 * because they serve twice, as the start of the copy and as the contents of the backup.
 */
#include "chanload/bank_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/file_name.h"
#include "common/replacement_file.h"
#include "common/run_error.h"
#include "common/signal_flags.h"
#include "common/system_calls.h"
#include "common/trusted_link.h"

namespace chanload {
namespace {

// Positions in fields_, in the order in which the constructor passes the widths to DefineFields.
// The two lists must change together, or a setter writes into another field's bytes.
enum FieldIndex {
  kFrequency,
  kMode,
  kByte5,
  kByte6,
  kBytes7To14,
  kDescription
};

// The bytes of the locked bank file, read from its start.
std::vector<uint8_t> ReadWhole(int fd) {
  std::vector<uint8_t> bytes;
  constexpr std::size_t kChunk = 1 << 16;
  for (;;) {
    common::ThrowIfInterrupted();
    const std::size_t used = bytes.size();
    // Room for a full chunk is added before the read and cut back to what arrived after it, so
    // that the size is again the offset of the next read.
    bytes.resize(used + kChunk);
    const ssize_t got =
        common::ReadAllAt(fd, reinterpret_cast<char*>(bytes.data() + used),
                          kChunk, static_cast<off_t>(used));
    if (got < 0) throw common::RunError(common::ErrorKindFromErrno(errno));
    bytes.resize(used + static_cast<std::size_t>(got));
    // A short count means the end of the file. 64000 bytes take one pass; exactly 65536 bytes take
    // a second one, which gets 0.
    if (static_cast<std::size_t>(got) < kChunk) return bytes;
  }
}

// A link at the name that leads to nothing.
bool IsLinkToNothing(const std::string& path) {
  const char* const name = path.c_str();
  struct stat status {};
  // lstat looks at the link itself and stat follows it. The errno test must come last, as it reads
  // what the failed stat left; a link that fails for another reason, such as a loop, does not
  // count.
  return lstat(name, &status) == 0 && S_ISLNK(status.st_mode) &&
         stat(name, &status) != 0 && errno == ENOENT;
}

// A link to nothing at the bank file's name gives way to an empty bank
// file, never to what it points to.  Runs do it one at a time, each looking
// again under the folder's lock, so that only the link is ever replaced and
// never a bank file that another run has locked meanwhile.
void ReplaceLinkToNothing(const std::string& path) {
  // Held until the function returns, so that the second look and the replacement happen under one
  // lock.
  const common::FileLock folder =
      common::FileLock::LockFolderWaiting(common::FolderOf(path));
  if (!IsLinkToNothing(path)) return;
  common::TrustedLinkTarget(path);
  // Nothing is written before Commit, so the name receives an empty file.
  common::ReplacementFile::Create(path)->Commit();
}

}  // namespace

void PrepareBankFile(const std::string& path) {
  common::RemoveLeftOverTemporaries(
      {{common::kBankFileName, true}, {kBankBackupName, true}});
  // Nothing is read or written through a stranger's link.
  common::TrustedLinkTarget(kBankBackupName);
  common::TrustedLinkTarget(path);
  const char* const name = path.c_str();
  struct stat status {};
  // lstat, so that a link to nothing is not taken for a missing name.
  if (lstat(name, &status) != 0) {
    if (errno != ENOENT) {
      throw common::RunError(common::OpenErrorKind(errno, name));
    }
    // O_EXCL makes the call fail with EEXIST if the name has been taken since the lstat, instead
    // of opening what is there now.
    const int fd = common::OpenRetrying(
        name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK);
    // Made at this moment by another run: as good.
    if (fd < 0 && errno != EEXIST) {
      throw common::RunError(common::OpenErrorKind(errno, name));
    }
    if (fd >= 0) close(fd);
    return;
  }
  // For a link, stat overwrites status with what the link leads to, and the regular-file test
  // below then judges that. For other names the lstat result stands.
  if (S_ISLNK(status.st_mode) && stat(name, &status) != 0) {
    if (errno != ENOENT) {
      throw common::RunError(common::OpenErrorKind(errno, name));
    }
    ReplaceLinkToNothing(path);
    return;
  }
  if (!S_ISREG(status.st_mode)) {
    throw common::RunError(common::ErrorKind::kPathFileAccessError);
  }
}

// The fields come from file_, not from the parameter, which has been moved from by then. This
// works because file_ is declared before fields_.
BankFile::BankFile(common::FileLock lock, const struct stat& model,
                   std::vector<uint8_t> old_contents,
                   std::unique_ptr<common::RecordFile> file)
    : lock_(std::move(lock)),
      model_(model),
      old_contents_(std::move(old_contents)),
      file_(std::move(file)),
      fields_(file_->DefineFields({common::kFrequencyWidth, common::kModeWidth,
                                   common::kByte5Width, common::kByte6Width,
                                   common::kBytes7To14Width,
                                   common::kDescriptionWidth})) {}

BankFile BankFile::Open(const std::string& path) {
  if (IsLinkToNothing(path)) ReplaceLinkToNothing(path);
  common::FileLock lock = common::FileLock::LockFileAt(path);
  // Taken from the locked descriptor and not from the name, so that mode and owner belong to the
  // file that is locked.
  struct stat model {};
  if (fstat(lock.fd(), &model) != 0) {
    throw common::RunError(common::ErrorKindFromErrno(errno));
  }
  std::vector<uint8_t> old_contents = ReadWhole(lock.fd());
  // The copy must be started before old_contents is moved into the result below.
  auto file = common::RecordFile::OpenReplacing(path, common::kBankRecordLength,
                                                old_contents, model);
  return BankFile(std::move(lock), model, std::move(old_contents),
                  std::move(file));
}

void BankFile::Commit(const std::function<void()>& before_renames) {
  std::unique_ptr<common::ReplacementFile> backup;
  if (!old_contents_.empty()) {
    backup = common::ReplacementFile::Create(kBankBackupName, model_);
    const int error = common::WriteAll(
        backup->fd(), reinterpret_cast<const char*>(old_contents_.data()),
        old_contents_.size());
    if (error != 0) throw common::RunError(common::ErrorKindFromErrno(error));
  }
  const std::unique_ptr<common::ReplacementFile> bank =
      file_->CloseUncommitted();
  if (backup != nullptr) {
    common::CommitTogether({backup.get(), bank.get()}, before_renames);
  } else {
    common::CommitTogether({bank.get()}, before_renames);
  }
  // Last, after the renames: a run let in sooner could copy the old banks and then replace the one
  // written here.
  lock_.Release();
}

void BankFile::MarkFilledChannels() {
  common::SetLeft(fields_[kByte5], "N");
  common::SetLeft(fields_[kByte6], "N");
}

void BankFile::SetChannel(int32_t frequency, std::string_view mode,
                          std::string_view description) {
  common::SetLeft(fields_[kFrequency], common::Int32Bytes(frequency));
  common::SetLeft(fields_[kMode], mode);
  common::SetLeft(fields_[kDescription], description);
}

// Four zero bytes, then 36 blanks (1 + 1 + 1 + 8 + 25). This also wipes the "N" marks, so a filled
// channel after an empty one would need MarkFilledChannels again.
void BankFile::SetEmptyChannel() {
  common::SetLeft(fields_[kFrequency], common::Int32Bytes(0));
  common::SetLeft(fields_[kMode], " ");
  common::SetLeft(fields_[kByte5], " ");
  common::SetLeft(fields_[kByte6], " ");
  common::SetLeft(fields_[kBytes7To14],
                  std::string(common::kBytes7To14Width, ' '));
  // A channel that holds nothing carries no stale text.
  common::SetLeft(fields_[kDescription], "");
}

// Records count from 1 and are 40 bytes long: number 1600 starts at byte 1599 * 40 = 63960.
void BankFile::WriteRecord(int32_t number) { file_->WriteRecord(number); }

}  // namespace chanload
