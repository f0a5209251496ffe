#include "common/bank_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "common/file_name.h"
#include "common/replacement_file.h"
#include "common/run_error.h"
#include "common/signal_flags.h"
#include "common/system_calls.h"
#include "common/trusted_link.h"

namespace common {
namespace {

// The bytes of the locked bank file, read from its start.
std::vector<uint8_t> ReadWhole(int fd) {
  std::vector<uint8_t> bytes;
  constexpr std::size_t kChunk = 1 << 16;
  for (;;) {
    ThrowIfInterrupted();
    const std::size_t used = bytes.size();
    bytes.resize(used + kChunk);
    const ssize_t got =
        ReadAllAt(fd, reinterpret_cast<char*>(bytes.data() + used), kChunk,
                  static_cast<off_t>(used));
    if (got < 0) throw RunError(ErrorKindFromErrno(errno));
    bytes.resize(used + static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < kChunk) return bytes;
  }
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
  const FileLock folder = FileLock::LockFolderWaiting(FolderOf(path));
  if (!IsLinkToNothing(path)) return;
  TrustedLinkTarget(path);
  ReplacementFile::Create(path)->Commit();
}

// The backup's path, in the folder of the bank file at `path`.
std::string BackupPathFor(const std::string& path) {
  if (path.find('/') == std::string::npos) return kBankBackupName;
  return FolderOf(path) + "/" + kBankBackupName;
}

}  // namespace

void PrepareBankFile(const std::string& path) {
  if (path.find('/') == std::string::npos) {
    RemoveLeftOverTemporaries({{path, true}, {kBankBackupName, true}});
  }
  // Nothing is read or written through a stranger's link.
  TrustedLinkTarget(BackupPathFor(path));
  TrustedLinkTarget(path);
  const char* const name = path.c_str();
  struct stat status {};
  if (lstat(name, &status) != 0) {
    if (errno != ENOENT) {
      throw RunError(OpenErrorKind(errno, name));
    }
    const int fd = OpenRetrying(
        name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK);
    // Made at this moment by another run: as good.
    if (fd < 0 && errno != EEXIST) {
      throw RunError(OpenErrorKind(errno, name));
    }
    if (fd >= 0) close(fd);
    return;
  }
  if (S_ISLNK(status.st_mode) && stat(name, &status) != 0) {
    if (errno != ENOENT) {
      throw RunError(OpenErrorKind(errno, name));
    }
    ReplaceLinkToNothing(path);
    return;
  }
  if (!S_ISREG(status.st_mode)) {
    throw RunError(ErrorKind::kPathFileAccessError);
  }
}

BankFile::BankFile(FileLock lock, const struct stat& model,
                   std::string backup_path, std::vector<uint8_t> old_contents,
                   std::unique_ptr<RecordFile> file)
    : lock_(std::move(lock)),
      model_(model),
      backup_path_(std::move(backup_path)),
      old_contents_(std::move(old_contents)),
      file_(std::move(file)) {}

BankFile BankFile::Open(const std::string& path) {
  if (IsLinkToNothing(path)) ReplaceLinkToNothing(path);
  FileLock lock = FileLock::LockFileAt(path);
  struct stat model {};
  if (fstat(lock.fd(), &model) != 0) {
    throw RunError(ErrorKindFromErrno(errno));
  }
  std::vector<uint8_t> old_contents = ReadWhole(lock.fd());
  // A record file is named in the code page, as the operator types names.
  auto file = RecordFile::OpenReplacing(ShownName(path), kBankRecordLength,
                                        old_contents, model);
  return BankFile(std::move(lock), model, BackupPathFor(path),
                  std::move(old_contents), std::move(file));
}

void BankFile::Commit(const std::function<void()>& before_renames) {
  std::unique_ptr<ReplacementFile> backup;
  if (!old_contents_.empty()) {
    backup = ReplacementFile::Create(backup_path_, model_);
    const int error = WriteAll(
        backup->fd(), reinterpret_cast<const char*>(old_contents_.data()),
        old_contents_.size());
    if (error != 0) throw RunError(ErrorKindFromErrno(error));
  }
  const std::unique_ptr<ReplacementFile> bank = file_->CloseUncommitted();
  if (backup != nullptr) {
    CommitTogether({backup.get(), bank.get()}, before_renames);
  } else {
    CommitTogether({bank.get()}, before_renames);
  }
  lock_.Release();
}

void BankFile::WriteChannel(int32_t number, const BankRecord& record) {
  file_->Write(number, record.bytes);
}

void RewriteBankFile(const std::string& path,
                     const std::function<void(BankFile&)>& fill,
                     const std::function<void()>& before_renames) {
  BankFile bank_file = BankFile::Open(path);
  fill(bank_file);
  bank_file.Commit(before_renames);
}

}  // namespace common
