#include "files/trusted_link.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "base/run_error.h"
#include "base/system_calls.h"

namespace common {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

bool MayFollow(const struct stat& link, const std::string& path) {
  if (link.st_uid == geteuid() || link.st_uid == 0) return true;
  struct stat folder {};
  return stat(FolderOf(path).c_str(), &folder) == 0 &&
         folder.st_uid == link.st_uid;
}

// A link of the proc file system (a descriptor's, as /dev/stdin leads to):
// its text need not name a path, and only an open that follows it reaches
// what it stands for.
bool IsProcessLink(int fd) {
  struct statfs file_system {};
  return fstatfs(fd, &file_system) == 0 &&
         file_system.f_type == PROC_SUPER_MAGIC;
}

// Walks the chain of links at `path` through trusted links only.  0 with
// `end` the path where the chain ends: no link there (or nothing), or a
// link of the proc file system (`process_link` then set); otherwise the errno
// of the refusal: EACCES for a stranger's link, ELOOP for more than kMaxLinks
// links, EIO for a link that cannot be read.
int WalkTrustedLinks(const std::string& path, std::string& end,
                     bool& process_link) {
  end = path;
  process_link = false;
  for (int links = 0; links <= kMaxLinks; ++links) {
    const int fd = OpenRetrying(end, O_PATH | O_NOFOLLOW);
    if (fd < 0) return 0;  // nothing there: the open that follows says
    struct stat status {};
    const bool is_link = fstat(fd, &status) == 0 && S_ISLNK(status.st_mode);
    if (!is_link) {
      close(fd);
      return 0;
    }
    if (!MayFollow(status, end)) {
      close(fd);
      return EACCES;
    }
    if (IsProcessLink(fd)) {
      close(fd);
      process_link = true;
      return 0;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlinkat(fd, "", target.data(), target.size());
    close(fd);
    if (length <= 0) return EIO;
    target.resize(static_cast<std::size_t>(length));
    end = target.front() == '/' || end.find('/') == std::string::npos
              ? target
              : FolderOf(end) + "/" + target;
  }
  return ELOOP;
}

}  // namespace

std::string TrustedLinkTarget(const std::string& path,
                              const common::SourceLocation& where) {
  return TrustedLinkTarget(path, path, where);
}

std::string TrustedLinkTarget(const std::string& path,
                              const std::string& concerns,
                              const common::SourceLocation& where) {
  std::string end;
  bool process_link = false;
  const int error = WalkTrustedLinks(path, end, process_link);
  if (error == EACCES) {
    throw RunError(ErrorKind::kPermissionDenied, concerns, error, where);
  }
  if (error != 0) {
    throw RunError(ErrorKind::kPathFileAccessError, concerns, error, where);
  }
  return end;
}

int OpenThroughTrustedLinks(const std::string& path, int flags) {
  std::string end;
  bool process_link = false;
  const int error = WalkTrustedLinks(path, end, process_link);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return OpenRetrying(end, process_link ? flags : flags | O_NOFOLLOW);
}

}  // namespace common
