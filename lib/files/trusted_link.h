// Symbolic links that a run may follow.
//
// In a folder that other users may write to, a link at a name the program
// reads could point at a file of the operator's that its owner never meant
// to share; reading it would copy it into a file the link's owner can read.
// So a link is followed only when it belongs to the user running the
// program, to root, or to the owner of the folder that holds it (the rule
// the kernel applies to links in sticky folders), and so is every link it
// leads to.  Any other link is "Permission denied".
#ifndef FILES_TRUSTED_LINK_H_
#define FILES_TRUSTED_LINK_H_

#include <string>

#include "base/source_location.h"

namespace common {

// The path that `path` leads to through trusted links: `path` itself when
// it is no link (or nothing is there), otherwise the end of its chain of
// links, which may be missing (a link to nothing).  Each link is read
// through a descriptor of the link itself, so that what is checked is what
// is followed; the caller opens the result without following a link
// (O_NOFOLLOW), so that a link put there meanwhile is refused too.  A
// stranger's link: "Permission denied"; more than 40 links: "Path/File
// access error".  A link of the proc file system ends the chain.  The
// error names `path`.
std::string TrustedLinkTarget(
    const std::string& path,
    const common::SourceLocation& where = common::SourceLocation::current());
// The same, the error naming `concerns`: the file whose work looks at
// `path` (a bank file for its backup).
std::string TrustedLinkTarget(
    const std::string& path, const std::string& concerns,
    const common::SourceLocation& where = common::SourceLocation::current());

// open(2) of `path` with `flags` through trusted links only: the end of its
// chain is opened without following a link, but for a link of the proc
// file system (a descriptor's, as /dev/stdin or a shell's <(...) leads
// to), which only an open that follows it reaches.  -1 with errno set on
// failure: EACCES for a stranger's link, ELOOP for more than 40 links.
int OpenThroughTrustedLinks(const std::string& path, int flags);

}  // namespace common

#endif  // FILES_TRUSTED_LINK_H_
