#include "files/open_files.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "base/run_error.h"
#include "base/system_calls.h"
#include "files/replacement_file.h"

namespace common {
namespace {

// In the order the files were opened.
std::vector<OpenFile*>& Registry() {
  static std::vector<OpenFile*> files;
  return files;
}

}  // namespace

OpenFile::OpenFile(int fd, std::string path,
                   std::unique_ptr<ReplacementFile> replacement)
    : fd_(fd), path_(std::move(path)), replacement_(std::move(replacement)) {
  Registry().push_back(this);
}

OpenFile::~OpenFile() { CloseQuietly(); }

int OpenFile::Release() noexcept {
  Forget();
  const int fd = fd_;
  fd_ = -1;
  std::vector<OpenFile*>& files = Registry();
  files.erase(std::remove(files.begin(), files.end(), this), files.end());
  return fd;
}

std::unique_ptr<ReplacementFile> OpenFile::CloseUncommitted(
    const common::SourceLocation& where) {
  if (fd_ < 0 || replacement_ == nullptr) {
    throw RunError(ErrorKind::kIllegalFunctionCall, path_, 0, where);
  }
  const int error = WriteOut();
  Release();
  std::unique_ptr<ReplacementFile> replacement = std::move(replacement_);
  if (error != 0) throw RunError::FromErrno(error, path_, where);
  return replacement;
}

void OpenFile::Close(const common::SourceLocation& where) {
  if (fd_ < 0) return;
  if (replacement_ != nullptr) {
    CloseUncommitted(where)->Commit(where);
    return;
  }
  const int error = CloseReporting(Release());
  if (error != 0) throw RunError::FromErrno(error, path_, where);
}

void OpenFile::CloseQuietly() noexcept {
  if (fd_ < 0) return;
  const int fd = Release();
  // The temporary shares the descriptor and goes with it.
  if (replacement_ == nullptr) close(fd);
  replacement_.reset();
}

void CloseAllFiles(const common::SourceLocation& where) {
  // Each Close takes its file off; the first failure ends the loop with
  // its RunError, leaving the later files open for the error report.
  while (!Registry().empty()) Registry().front()->Close(where);
}

void CloseAllFilesQuietly() noexcept {
  while (!Registry().empty()) Registry().front()->CloseQuietly();
}

}  // namespace common
