// Whole-file replacement: a file that a run rewrites is never written in
// place.
//
// The new contents go into a temporary file of the run's own in the folder
// of the name: the name, a dot, kTemporaryLetters random letters and
// kTemporarySuffix ("REP.OUT" is written as "REP.OUT.qZbKtrAw.$$$"),
// created exclusively, without following a link, readable and writable by
// the owner only, and locked (flock, exclusive) by the run for as long as
// it has it, so that no other run takes it for a left-over.
//
// Committing is two steps.  Prepare does all the work that can fail: it
// flushes the temporary to the disk and gives it the permission bits of
// its model (and, where the user may, its owner and group), by default the
// file it replaces, or those of a new file; a copy never has the
// set-user-ID, set-group-ID or sticky bit, as `cp -p` gives none when it
// cannot keep the owner.  Install only renames it over the name.  In a
// sticky folder only the owner of the entry at the name or of the folder
// (or root) may rename over it, whatever its permission bits: a name that
// this user could not rename over is "Permission denied" at Create and
// again at Prepare, so that a commit fails before its first rename.  Until the
// rename the name holds the old file whole, after it the new file whole; a
// symbolic link at the name is replaced, never written through.  CommitTogether
// prepares several files before the first of them is renamed, so that a failure
// leaves every name as it was. Discard (and the destructor) removes the
// temporary.
//
// Temporaries that killed runs left behind are removed by
// RemoveLeftOverTemporaries: only names of this form, only files of the
// running user, and only those that no run holds locked.
#ifndef FILES_REPLACEMENT_FILE_H_
#define FILES_REPLACEMENT_FILE_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_location.h"

namespace common {

inline constexpr char kTemporarySuffix[] = ".$$$";
inline constexpr std::size_t kTemporaryLetters = 8;
inline constexpr mode_t kTemporaryFileMode = 0600;

// What the temporaries of a program stand in for: names that end with
// `ending`, or with `whole_name` the name `ending` itself; letter case is
// ignored either way.
struct TemporaryKind {
  std::string_view ending;
  bool whole_name = false;
};

// True when `name` (a name in a folder) has the form of a temporary that
// stands in for a file of one of `kinds`.
bool IsTemporaryName(std::string_view name,
                     std::initializer_list<TemporaryKind> kinds);

// Removes the temporaries of `kinds` in `folder` (by default the current
// one) that killed runs left: regular files of the running user that no run
// holds locked.  Anything else of that form (another user's, a live run's, a
// folder) is left alone.
void RemoveLeftOverTemporaries(std::initializer_list<TemporaryKind> kinds,
                               const std::string& folder = ".");
// The same for the temporaries of the file at `path`, in its folder.
void RemoveLeftOverTemporariesOf(const std::string& path);

class ReplacementFile {
 public:
  // Checks the name first: a stranger's link there is "Permission denied"
  // (trusted_link.h), an existing entry that is neither a regular file nor
  // a link to one (or to nothing) a "Path/File access error", an existing
  // file that this user may not write, or may not rename over, "Permission
  // denied".  Then creates the temporary.  `model` gives the permission
  // bits (less 07000), owner and group the new file is to have; without it,
  // those of the file now at the name (through a trusted link), or of a new
  // file when there is none.  Its errors, and those of its commit, name
  // `path`, or `concerns`: the file whose work needs this one (a bank file
  // for its backup).
  static std::unique_ptr<ReplacementFile> Create(
      const std::string& path,
      const std::optional<struct stat>& model = std::nullopt,
      const common::SourceLocation& where = common::SourceLocation::current());
  static std::unique_ptr<ReplacementFile> Create(
      const std::string& path, const std::optional<struct stat>& model,
      const std::string& concerns,
      const common::SourceLocation& where = common::SourceLocation::current());
  ~ReplacementFile() { Discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The temporary, open for reading and writing; -1 once installed or
  // discarded.
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // The temporary's own name, for a writer that opens the file by name.
  const std::string& temporary() const { return temporary_; }

  // For a file that is new: prepares the temporary and gives it the name
  // only when nothing is there (a link, never a rename over an entry), the
  // folder then flushed.  False, the temporary kept, when an entry has come
  // to the name meanwhile.
  bool InstallAsNew(
      const common::SourceLocation& where = common::SourceLocation::current());

  // CommitTogether of this file alone.
  void Commit(
      const common::SourceLocation& where = common::SourceLocation::current());
  void Discard() noexcept;

 private:
  friend void CommitTogether(std::initializer_list<ReplacementFile*>,
                             const std::function<void()>&,
                             const common::SourceLocation&);
  ReplacementFile(int fd, std::string path, std::string concerns,
                  std::string temporary, mode_t final_mode,
                  std::optional<struct stat> owner);
  // Flushes the temporary, gives it its permission bits and owner and
  // checks that it may be renamed over the name.  A failure raises its
  // error; the temporary stays until it is discarded.
  // Their errors name `commit`, the files of the commit.
  void Prepare(const std::vector<std::string>& commit,
               const common::SourceLocation& where);
  // Renames the prepared temporary over the name.  A failure discards it
  // (the name keeps the old file) and raises.  The folder is not flushed.
  void Install(const std::vector<std::string>& commit,
               const common::SourceLocation& where);

  int fd_;
  std::string path_;
  std::string concerns_;  // what its errors name
  std::string temporary_;
  mode_t final_mode_;
  // The owner and group to give the new file, where the user may.
  std::optional<struct stat> owner_;
};

// Commits `files` as one, passing over a null one: every one is prepared
// before the first is renamed, then `before_renames` runs (the last work
// that may fail), then they are installed in the order given and their
// folders flushed.  A failure before the first rename leaves every name as
// it was; a failure of a folder's flush raises with the new files in place.
// Either error names every file of the commit, as they are one change.
void CommitTogether(
    std::initializer_list<ReplacementFile*> files,
    const std::function<void()>& before_renames = {},
    const common::SourceLocation& where = common::SourceLocation::current());

}  // namespace common

#endif  // FILES_REPLACEMENT_FILE_H_
