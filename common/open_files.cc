#include "common/open_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace common {
namespace {

// In the order the files were opened.
std::vector<OpenFile*>& Registry() {
  static std::vector<OpenFile*> files;
  return files;
}

// The absolute, lexically normal form of a path, for comparing names of
// files that do not (or no longer) exist.
std::string NormalPath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute =
      std::filesystem::absolute(path, ignored);
  return absolute.lexically_normal().string();
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  return NormalPath(a) == NormalPath(b);
}

}  // namespace

void RegisterOpenFile(OpenFile* file) { Registry().push_back(file); }

void UnregisterOpenFile(OpenFile* file) {
  std::vector<OpenFile*>& files = Registry();
  files.erase(std::remove(files.begin(), files.end(), file), files.end());
}

void CloseAllFiles(const common::SourceLocation& where) {
  // Each Close unregisters its file; the first failure ends the loop with
  // its RunError, leaving the later files open for the error report.
  while (!Registry().empty()) {
    OpenFile* first = Registry().front();
    first->Close(where);
    // A file that does not unregister itself is not asked twice.
    UnregisterOpenFile(first);
  }
}

void CloseAllFilesQuietly() noexcept {
  while (!Registry().empty()) {
    OpenFile* first = Registry().front();
    first->CloseQuietly();
    UnregisterOpenFile(first);
  }
}

bool IsFileOpen(const std::string& path) {
  return std::any_of(
      Registry().begin(), Registry().end(),
      [&path](const OpenFile* file) { return SameFile(file->path(), path); });
}

}  // namespace common
