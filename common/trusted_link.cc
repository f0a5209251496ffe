/*
 * Follows a chain of symbolic links by hand, one link per pass, and returns the path at its end.
 * Each pass opens the current path as a bare descriptor, lets MayFollow judge the owner, then
 * reads the target through that same descriptor.
 */
#include "common/trusted_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "common/run_error.h"
#include "common/system_calls.h"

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

}  // namespace

std::string TrustedLinkTarget(const std::string& path,
                              const common::SourceLocation& where) {
  std::string current = path;
  // One pass more than the limit, so that the end of a chain of 40 links is still looked at; a
  // loop uses up the passes.
  for (int links = 0; links <= kMaxLinks; ++links) {
    const int fd = OpenRetrying(current, O_PATH | O_NOFOLLOW);
    if (fd < 0) return current;  // nothing there: the open that follows says
    struct stat status {};
    const bool is_link = fstat(fd, &status) == 0 && S_ISLNK(status.st_mode);
    if (!is_link) {
      close(fd);
      return current;
    }
    if (!MayFollow(status, current)) {
      close(fd);
      throw RunError(ErrorKind::kPermissionDenied, where);
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlinkat(fd, "", target.data(), target.size());
    close(fd);
    if (length <= 0) throw RunError(ErrorKind::kPathFileAccessError, where);
    target.resize(static_cast<std::size_t>(length));
    // A relative target counts from the link's own folder: "file" read from "sub/near" becomes
    // "sub/file".
    current = target.front() == '/' || current.find('/') == std::string::npos
                  ? target
                  : FolderOf(current) + "/" + target;
  }
  throw RunError(ErrorKind::kPathFileAccessError, where);
}

}  // namespace common
