#include "formats/bank_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "base/run_error.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "base/text_utils.h"
#include "files/file_name.h"
#include "files/replacement_file.h"
#include "files/trusted_link.h"
#include "files/whole_file.h"

namespace common {
namespace {

// The bytes of the locked bank file at `path`, read from its start (the
// lock's descriptor was just opened).
std::vector<uint8_t> ReadWhole(int fd, const std::string& path) {
  const WholeFile file = ReadWholeFile(fd, SIZE_MAX);
  if (file.error != 0) throw RunError::FromErrno(file.error, path);
  return {file.bytes.begin(), file.bytes.end()};
}

// `bytes` into the new file `file`, from its start, for the bank file at
// `path`.
void WriteWhole(ReplacementFile& file, std::span<const uint8_t> bytes,
                const std::string& path) {
  const int error = WriteAll(
      file.fd(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (error != 0) throw RunError::FromErrno(error, path);
}

// A link at the name that leads to nothing.
bool IsLinkToNothing(const std::string& path) {
  const char* const name = path.c_str();
  struct stat status {};
  return lstat(name, &status) == 0 && S_ISLNK(status.st_mode) &&
         stat(name, &status) != 0 && errno == ENOENT;
}

// A link to nothing at the bank file's name gives way to an empty bank
// file, never to what it points to.  Runs do it one at a time, each looking
// again under the folder's lock, so that only the link is ever replaced and
// never a bank file that another run has locked meanwhile.
void ReplaceLinkToNothing(const std::string& path) {
  const FileLock folder =
      FileLock::LockFolder(FolderOf(path), /*wait=*/true, path);
  if (!IsLinkToNothing(path)) return;
  TrustedLinkTarget(path);
  ReplacementFile::Create(path)->Commit();
}

}  // namespace

std::string BackupPathOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view name = std::string_view(path).substr(start);
  std::string backup;
  if (SameIgnoringCase(name, kBankFileName)) {
    backup = kBankBackupName;
  } else {
    const std::size_t dot = name.rfind('.');
    const bool replaced = dot != std::string_view::npos && dot > 0 &&
                          !SameIgnoringCase(name.substr(dot), kBackupEnding);
    backup = std::string(replaced ? name.substr(0, dot) : name) + kBackupEnding;
  }
  return path.substr(0, start) + backup;
}

void PrepareBankFile(const std::string& path) {
  const std::string backup = BackupPathOf(path);
  if (path.find('/') == std::string::npos) {
    RemoveLeftOverTemporaries({{path, true}, {backup, true}});
  }
  // Nothing is read or written through a stranger's link.
  TrustedLinkTarget(backup, path);
  TrustedLinkTarget(path);
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) throw OpenFailure(errno, path);
    const int fd = OpenRetrying(
        path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK);
    // Made at this moment by another run: as good.
    if (fd < 0 && errno != EEXIST) {
      throw OpenFailure(errno, path);
    }
    if (fd >= 0) close(fd);
  } else if (S_ISLNK(status.st_mode) && stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) throw OpenFailure(errno, path);
    ReplaceLinkToNothing(path);
  } else if (!S_ISREG(status.st_mode)) {
    throw RunError(ErrorKind::kPathFileAccessError, path);
  }
}

BankFile::BankFile(const std::string& path)
    : path_(path), lock_(FileLock::LockFileAt(path)) {
  if (fstat(lock_.fd(), &model_) != 0) throw RunError::FromErrno(errno, path_);
  old_contents_ = ReadWhole(lock_.fd(), path_);
  copy_ = ReplacementFile::Create(path_, model_);
  WriteWhole(*copy_, old_contents_, path_);
}

void BankFile::WriteChannel(int32_t number, const BankRecord& record) {
  ThrowIfInterrupted();
  const int error = WriteAllAt(
      copy_->fd(), reinterpret_cast<const char*>(record.bytes.data()),
      record.bytes.size(), static_cast<off_t>(number - 1) * kBankRecordLength);
  if (error != 0) throw RunError::FromErrno(error, path_);
}

void BankFile::Commit(const std::function<void()>& before_renames) {
  std::unique_ptr<ReplacementFile> backup;
  if (!old_contents_.empty()) {
    // Its failures are the bank file's: the backup is part of its change.
    backup = ReplacementFile::Create(BackupPathOf(path_), model_, path_);
    WriteWhole(*backup, old_contents_, path_);
  }
  CommitTogether({backup.get(), copy_.get()}, before_renames);
  lock_.Release();
}

void RewriteBankFile(const std::string& path,
                     const std::function<void(BankFile&)>& fill,
                     const std::function<void()>& before_renames) {
  if (IsLinkToNothing(path)) ReplaceLinkToNothing(path);
  BankFile bank_file(path);
  fill(bank_file);
  bank_file.Commit(before_renames);
}

}  // namespace common
