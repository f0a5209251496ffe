#include "files/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "base/system_calls.h"
#include "base/text_utils.h"
#include "files/file_name.h"
#include "files/trusted_link.h"

namespace common {
namespace {

constexpr mode_t kNewFileMode = 0666;
// The bits a copy keeps: read, write and execute, never set-user-ID,
// set-group-ID or sticky (the file it copies may be a stranger's program).
constexpr mode_t kCopiedBits = 0777;
// Random names that keep meeting an entry, or a temporary swept away as
// soon as it was made, mean something else is at work in the folder.
constexpr int kCreateAttempts = 8;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

std::string RandomLetters() {
  static std::random_device device;
  static std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^
                                   device() ^ static_cast<uint64_t>(getpid()));
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string letters(kTemporaryLetters, ' ');
  for (char& letter : letters) letter = kLetters[pick(generator)];
  return letters;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `fd` is still the file at `path`: a sweep of another run may have
// taken it away before this run locked it.
bool StillAt(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat at_name {};
  return fstat(fd, &open_file) == 0 && lstat(path.c_str(), &at_name) == 0 &&
         SameFile(open_file, at_name);
}

// Whether this user may rename a file over whatever is at `path`: in a
// sticky folder only the owner of the entry or of the folder may (root
// too), whatever the entry's permission bits.  0 or the errno the rename
// would fail with.
int RenameRefusal(const std::string& path) {
  struct stat entry {};
  struct stat folder {};
  const uid_t user = geteuid();
  if (user == 0 || lstat(path.c_str(), &entry) != 0 ||
      stat(FolderOf(path).c_str(), &folder) != 0 ||
      (folder.st_mode & S_ISVTX) == 0) {
    return 0;
  }
  return entry.st_uid == user || folder.st_uid == user ? 0 : EPERM;
}

}  // namespace

bool IsTemporaryName(std::string_view name,
                     std::initializer_list<TemporaryKind> kinds) {
  if (!name.ends_with(kTemporarySuffix)) return false;
  name.remove_suffix(std::string_view(kTemporarySuffix).size());
  if (name.size() < kTemporaryLetters + 2) return false;
  const std::string_view letters = name.substr(name.size() - kTemporaryLetters);
  if (letters.find_first_not_of(kLetters) != std::string_view::npos ||
      name[name.size() - kTemporaryLetters - 1] != '.') {
    return false;
  }
  name.remove_suffix(kTemporaryLetters + 1);
  return std::any_of(
      kinds.begin(), kinds.end(), [name](const TemporaryKind& kind) {
        const std::size_t length = kind.ending.size();
        return (kind.whole_name ? name.size() == length
                                : name.size() >= length) &&
               SameIgnoringCase(name.substr(name.size() - length), kind.ending);
      });
}

void RemoveLeftOverTemporaries(std::initializer_list<TemporaryKind> kinds,
                               const std::string& folder) {
  std::error_code error;
  std::vector<std::string> paths;
  for (std::filesystem::directory_iterator entry(folder, error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (IsTemporaryName(name, kinds)) {
      paths.push_back(folder == "." ? name : folder + "/" + name);
    }
  }
  for (const std::string& path : paths) {
    struct stat at_name {};
    if (lstat(path.c_str(), &at_name) != 0 || !S_ISREG(at_name.st_mode) ||
        at_name.st_uid != geteuid()) {
      continue;
    }
    const int fd =
        OpenRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat opened {};
    // A live run holds its temporaries locked; a dead one's lock is gone.
    if (fstat(fd, &opened) == 0 && SameFile(opened, at_name) &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlink(path.c_str());
    }
    close(fd);
  }
}

void RemoveLeftOverTemporariesOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name =
      slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return;
  RemoveLeftOverTemporaries({{name, true}}, FolderOf(path));
}

std::unique_ptr<ReplacementFile> ReplacementFile::Create(
    const std::string& path, const std::optional<struct stat>& model,
    const common::SourceLocation& where) {
  return Create(path, model, path, where);
}

std::unique_ptr<ReplacementFile> ReplacementFile::Create(
    const std::string& path, const std::optional<struct stat>& model,
    const std::string& concerns, const common::SourceLocation& where) {
  std::optional<struct stat> owner = model;
  // The file now at the name, through a trusted link.
  const std::string target = TrustedLinkTarget(path, concerns, where);
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      throw RunError(ErrorKind::kPathFileAccessError, concerns, 0, where);
    }
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS)) {
      throw RunError::FromErrno(errno, concerns, where);
    }
    if (!owner) owner = status;
  } else if (errno != ENOENT) {
    throw OpenFailure(errno, path, concerns, where);
  }
  if (const int refusal = RenameRefusal(path); refusal != 0) {
    throw RunError::FromErrno(refusal, concerns, where);
  }
  const mode_t final_mode =
      owner ? owner->st_mode & kCopiedBits : kNewFileMode & ~CurrentUmask();
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string temporary = path + "." + RandomLetters() + kTemporarySuffix;
    const int fd = OpenRetrying(
        temporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kTemporaryFileMode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw OpenFailure(errno, temporary, concerns, where);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      // Another run's sweep holds it, and removes it.
      if (error == EWOULDBLOCK) continue;
      unlink(temporary.c_str());
      throw RunError::FromErrno(error, concerns, where);
    }
    if (!StillAt(fd, temporary)) {
      close(fd);
      continue;
    }
    return std::unique_ptr<ReplacementFile>(new ReplacementFile(
        fd, path, concerns, std::move(temporary), final_mode, owner));
  }
  throw RunError(ErrorKind::kPathFileAccessError, concerns, 0, where);
}

ReplacementFile::ReplacementFile(int fd, std::string path, std::string concerns,
                                 std::string temporary, mode_t final_mode,
                                 std::optional<struct stat> owner)
    : fd_(fd),
      path_(std::move(path)),
      concerns_(std::move(concerns)),
      temporary_(std::move(temporary)),
      final_mode_(final_mode),
      owner_(owner) {}

void ReplacementFile::Prepare(const std::vector<std::string>& commit,
                              const common::SourceLocation& where) {
  if (fd_ < 0)
    throw RunError(ErrorKind::kIllegalFunctionCall, commit, 0, where);
  const int error = SyncFile(fd_);
  if (error != 0)
    throw RunError(ErrorKindFromErrno(error), commit, error, where);
  // The new file belongs to whoever owns its model, where this user may
  // give it away (root may); otherwise it is this user's, as any file it
  // writes, with at least the model's group where the user belongs to it.
  // Before the mode, which a change of owner may cut.
  if (owner_ && fchown(fd_, owner_->st_uid, owner_->st_gid) != 0) {
    [[maybe_unused]] const int group_kept =
        fchown(fd_, static_cast<uid_t>(-1), owner_->st_gid);
  }
  if (fchmod(fd_, final_mode_) != 0) {
    throw RunError(ErrorKindFromErrno(errno), commit, errno, where);
  }
  // Checked again at the last moment: what is at the name may have changed
  // since the temporary was made.
  if (const int refusal = RenameRefusal(path_); refusal != 0) {
    throw RunError(ErrorKindFromErrno(refusal), commit, refusal, where);
  }
}

void ReplacementFile::Install(const std::vector<std::string>& commit,
                              const common::SourceLocation& where) {
  if (fd_ < 0)
    throw RunError(ErrorKind::kIllegalFunctionCall, commit, 0, where);
  // The lock is held until the temporary has its name: no sweep takes it.
  if (rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    Discard();
    throw RunError(ErrorKindFromErrno(error), commit, error, where);
  }
  temporary_.clear();
  // Flushed and in place: a close cannot lose anything any more.
  close(fd_);
  fd_ = -1;
}

bool ReplacementFile::InstallAsNew(const common::SourceLocation& where) {
  const std::vector<std::string> commit{concerns_};
  Prepare(commit, where);
  // A file system without hard links may still rename without replacing.
  const bool linked = link(temporary_.c_str(), path_.c_str()) == 0;
  if (!linked && errno != EEXIST &&
      renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(),
                RENAME_NOREPLACE) == 0) {
    temporary_.clear();
  } else if (!linked) {
    const int error = errno;
    if (error == EEXIST) return false;
    throw RunError(ErrorKindFromErrno(error), commit, error, where);
  }
  Discard();  // the temporary's name, if linked; the file stays at `path_`
  const int error = SyncFolderOf(FolderOf(path_) + "/");
  if (error != 0)
    throw RunError(ErrorKindFromErrno(error), commit, error, where);
  return true;
}

void ReplacementFile::Commit(const common::SourceLocation& where) {
  CommitTogether({this}, {}, where);
}

void ReplacementFile::Discard() noexcept {
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void CommitTogether(std::initializer_list<ReplacementFile*> files,
                    const std::function<void()>& before_renames,
                    const common::SourceLocation& where) {
  // The files its errors name, each once.
  std::vector<std::string> commit;
  for (const ReplacementFile* file : files) {
    if (file != nullptr &&
        std::ranges::find(commit, file->concerns_) == commit.end()) {
      commit.push_back(file->concerns_);
    }
  }
  for (ReplacementFile* file : files) {
    if (file != nullptr) file->Prepare(commit, where);
  }
  if (before_renames) before_renames();
  std::set<std::string> folders;
  for (ReplacementFile* file : files) {
    if (file == nullptr) continue;
    file->Install(commit, where);
    folders.insert(FolderOf(file->path()));
  }
  for (const std::string& folder : folders) {
    const int error = SyncFolderOf(folder + "/");
    if (error != 0) {
      throw RunError(ErrorKindFromErrno(error), commit, error, where);
    }
  }
}

}  // namespace common
