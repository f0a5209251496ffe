#include "dialogue/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/output_target.h"
#include "base/run_error.h"
#include "files/file_name.h"

namespace common {
namespace {

constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kExtensionWidth = 4;
constexpr std::string_view kDirectoryMark = "<DIR> ";
constexpr std::string_view kFileMark = "      ";

// A pattern split into the directory it searches and the name pattern.
struct SplitPattern {
  std::string directory;  // "." for the current directory
  std::string name;
};

SplitPattern Split(std::string_view pattern) {
  const std::size_t slash = pattern.find_last_of('/');
  std::string_view name =
      slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
  // A pattern that names only a directory lists all of it.
  if (name.empty()) name = "*";
  if (slash == std::string_view::npos) return {".", std::string(name)};
  return {ResolveName(pattern.substr(0, slash + 1)), std::string(name)};
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  padded.resize(std::max(padded.size(), width), ' ');
  return padded;
}

// The 18 characters of a listing entry (more for a long name) for the
// name `shown` as the screen shows it.
std::string EntryText(std::string_view shown, bool is_directory) {
  // No dot: all of it is the stem.
  const std::size_t dot = std::min(shown.find_last_of('.'), shown.size());
  return Padded(shown.substr(0, dot), kNameWidth) +
         Padded(shown.substr(dot), kExtensionWidth) +
         std::string(is_directory ? kDirectoryMark : kFileMark);
}

// The listing entries of the matching regular files and subdirectories of
// the pattern's directory in name order, dot entries left out unless the
// pattern asks for them; none when the directory cannot be read.
// Each entry is its name as the file system has it, then its text.
std::vector<std::pair<std::string, std::string>> MatchingEntries(
    const SplitPattern& split) {
  std::vector<std::pair<std::string, std::string>> entries;
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(
      opendir(split.directory.c_str()), closedir);
  if (!stream) return entries;
  const bool dot_entries = split.name.front() == '.';
  while (const dirent* entry = readdir(stream.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (name.front() == '.' && !dot_entries) continue;
    const std::string shown = ShownName(name);
    if (!MatchesPattern(split.name, shown)) continue;
    struct stat status {};
    if (fstatat(dirfd(stream.get()), entry->d_name, &status, 0) != 0) continue;
    if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
      entries.emplace_back(name, EntryText(shown, S_ISDIR(status.st_mode)));
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

int64_t FreeBytes(const std::string& directory,
                  const common::SourceLocation& where) {
  struct statvfs info {};
  if (statvfs(directory.c_str(), &info) != 0) {
    throw RunError(ErrorKindFromErrno(errno), where);
  }
  int64_t bytes = 0;
  if (__builtin_mul_overflow(uint64_t{info.f_bavail}, uint64_t{info.f_frsize},
                             &bytes)) {
    return std::numeric_limits<int64_t>::max();
  }
  return bytes;
}

}  // namespace

void ShowDirectory(Console& console, std::string_view pattern,
                   const common::SourceLocation& where) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) throw RunError(ErrorKindFromErrno(error.value()), where);
  PrintText(console, ShownName(folder.string()), AfterItem::kEndLine);
  const SplitPattern split = Split(pattern);
  const auto entries = MatchingEntries(split);
  if (entries.empty()) throw RunError(ErrorKind::kFileNotFound, where);
  for (const auto& entry : entries) {
    PrintText(console, entry.second, AfterItem::kStay);
    if (console.PrintColumn() + kDirectoryEntryWidth >= console.LineWidth()) {
      console.WriteLineEnd();
    }
  }
  console.WriteLineEnd();
  PrintNumber(console, FreeBytes(split.directory, where), AfterItem::kStay);
  PrintText(console, "Bytes free", AfterItem::kEndLine);
}

bool FileExists(std::string_view name) {
  if (IsBadFileName(name)) return false;
  const std::string path = ResolveName(name);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status {};
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  close(fd);
  return regular;
}

void DeleteFile(std::string_view name, const common::SourceLocation& where) {
  CheckFileName(name, where);
  const std::string path = ResolveName(name);
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    throw RunError(OpenErrorKind(errno, path) == ErrorKind::kPathNotFound
                       ? ErrorKind::kPathNotFound
                       : ErrorKind::kFileNotFound,
                   where);
  }
  if (!S_ISREG(status.st_mode)) throw RunError(ErrorKind::kFileNotFound, where);
  if (unlink(path.c_str()) != 0) {
    const ErrorKind kind = errno == EACCES || errno == EPERM
                               ? ErrorKind::kPathFileAccessError
                               : ErrorKindFromErrno(errno);
    throw RunError(kind, where);
  }
}

}  // namespace common
