/*
 * Replaces a file by writing its successor beside it and renaming that over the name. Create
 * checks the name, clears away a stale temporary and opens a new one; the caller fills it through
 * fd() and ends with Commit or Discard. The object owns both the descriptor and the temporary's
 * name, and marks each as given up with -1 and an empty string, so the destructor can run Discard
 * after either ending.
 */
#include "common/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "common/file_name.h"
#include "common/run_error.h"
#include "common/system_calls.h"

namespace common {
namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
// A temporary that keeps coming back while it is removed belongs to
// something else than a dead run.
constexpr int kCreateAttempts = 3;

// umask can only be read by setting it, so the second call puts the old value back.
mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

std::string TemporaryNameFor(const std::string& path) {
  return path + kTemporarySuffix;
}

void RemoveLeftOverTemporaries(
    std::initializer_list<std::string_view> name_endings) {
  std::vector<std::string> endings;
  for (const std::string_view ending : name_endings) {
    endings.push_back(std::string(ending) + kTemporarySuffix);
  }
  std::error_code error;
  // Names are gathered first and removed afterwards, so the folder does not change while it is
  // being read. An error ends the search, and what was found by then is still removed.
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator entry(".", error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (std::any_of(endings.begin(), endings.end(),
                    [&name](const std::string& ending) {
                      return name.ends_with(ending);
                    })) {
      names.push_back(name);
    }
  }
  // A folder of that name is not a temporary: unlink leaves it.
  for (const std::string& name : names) unlink(name.c_str());
}

std::unique_ptr<ReplacementFile> ReplacementFile::Create(
    const std::string& path, const common::SourceLocation& where) {
  // With a umask of 022, a new file gets 0644.
  mode_t final_mode = kNewFileMode & ~CurrentUmask();
  std::optional<std::pair<uid_t, gid_t>> owner;
  struct stat status {};
  // lstat looks at a link itself: a link is let through and keeps the mode of a new file.
  if (lstat(path.c_str(), &status) == 0) {
    if (S_ISREG(status.st_mode)) {
      // A rename needs rights on the folder only, so without this check a write-protected file
      // would be replaced.
      if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
          (errno == EACCES || errno == EPERM || errno == EROFS)) {
        throw RunError(ErrorKindFromErrno(errno), where);
      }
      final_mode = status.st_mode & kPermissionBits;
      owner.emplace(status.st_uid, status.st_gid);
    } else if (!S_ISLNK(status.st_mode)) {
      throw RunError(ErrorKind::kPathFileAccessError, where);
    }
  } else if (errno != ENOENT) {
    throw RunError(OpenErrorKind(errno, path), where);
  }
  const std::string temporary = TemporaryNameFor(path);
  int fd = -1;
  // Only an existing temporary leads to another attempt; any other error ends the loop at once.
  for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
    fd = OpenRetrying(temporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
                      kTemporaryFileMode);
    if (fd >= 0 || errno != EEXIST) break;
    // Left by a run that was killed: removed (a link itself, not what it
    // points to).
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT) {
      throw RunError(ErrorKind::kPathFileAccessError, where);
    }
  }
  if (fd < 0) {
    // Saved first, because later calls may change errno.
    const int error = errno;
    throw RunError(error == EEXIST ? ErrorKind::kPathFileAccessError
                                   : OpenErrorKind(error, temporary),
                   where);
  }
  // The new file belongs to whoever owned the old one, where this user may
  // give it away (root may); otherwise it is this user's, as any file it
  // writes.
  if (owner && fchown(fd, owner->first, owner->second) != 0) {
    // At least the group, where the user belongs to it.
    [[maybe_unused]] const int group_kept =
        fchown(fd, static_cast<uid_t>(-1), owner->second);
  }
  return std::unique_ptr<ReplacementFile>(
      new ReplacementFile(fd, path, temporary, final_mode));
}

ReplacementFile::ReplacementFile(int fd, std::string path,
                                 std::string temporary, mode_t final_mode)
    : fd_(fd),
      path_(std::move(path)),
      temporary_(std::move(temporary)),
      final_mode_(final_mode) {}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Commit(const common::SourceLocation& where) {
  if (fd_ < 0) throw RunError(ErrorKind::kIllegalFunctionCall, where);
  int error = SyncFile(fd_);
  // Comes after the change of owner in Create, since fchown can clear the set-user-ID and
  // set-group-ID bits.
  if (error == 0 && fchmod(fd_, final_mode_) != 0) error = errno;
  // Closes even after a failure; the earliest error is the one reported.
  const int closed = CloseReporting(fd_);
  fd_ = -1;
  if (error == 0) error = closed;
  if (error == 0 && rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    unlink(temporary_.c_str());
    temporary_.clear();
    throw RunError(ErrorKindFromErrno(error), where);
  }
  // The temporary's name is gone after the rename, so Discard must not unlink it, even if flushing
  // the folder fails.
  temporary_.clear();
  error = SyncFolderOf(path_);
  if (error != 0) throw RunError(ErrorKindFromErrno(error), where);
}

void ReplacementFile::Discard() noexcept {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

void CloseOrDiscard(int fd,
                    std::unique_ptr<ReplacementFile>& replacement) noexcept {
  if (replacement == nullptr) {
    close(fd);
    return;
  }
  // Discard closes the replacement's own descriptor, so `fd` is not closed here a second time.
  replacement->Discard();
  replacement.reset();
}

}  // namespace common
