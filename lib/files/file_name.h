// File names as the operator types them and as the file system has them.
//
// The programs hold a name as code page 437 text, as it was typed and as
// the screen shows it; the file system holds names as UTF-8.  A name
// crosses on its way to the file system (ResolveName) and on its way back
// to the screen (the directory listing), as code_page.h says: "CAF\x82.OUT"
// is the file "CAFé.OUT".  A name on disk that is not valid UTF-8 shows
// each stray byte as its code page character, a character the code page
// lacks as kNameStandIn.
//
// A name holding a byte below 32, a double quote, "+", ",", ":", ";", "<",
// "=", ">", "[", "]" or "|", or longer than the file system allows (a
// component over NAME_MAX or a path over PATH_MAX), is a "Bad file name".
//
// Letter case: the programs build upper-case names from answers and use
// lower-case fixed names.  An exact match wins; otherwise each component of
// the name matches an entry of its directory without regard to the case of
// the letters a-z (the first in byte order when several do).  A name that
// matches nothing stays as it was built, so a new file gets that name.
// Failing a match of the UTF-8 forms, an entry also matches when it shows
// as the typed name, so any name the listing shows can be typed to open
// it (a name with stray bytes, or with characters the code page lacks).
#ifndef FILES_FILE_NAME_H_
#define FILES_FILE_NAME_H_

#include <string>
#include <string_view>

#include "base/run_error.h"
#include "base/source_location.h"

namespace common {

bool IsBadFileName(std::string_view name);
void CheckFileName(std::string_view name, const common::SourceLocation& where);

// The path to open for the code page name `name`, in UTF-8 (relative names
// stay relative).
std::string ResolveName(std::string_view name);

// The path to open for `path`, a name as the file system holds it (UTF-8,
// or any bytes), such as a name given on a command line: found as
// ResolveName finds a name, its bytes never converted, and matched only
// without regard to the case of the letters a-z.
std::string ResolvePath(std::string_view path);

// The error kind for a failed open of `path`: like ErrorKindFromErrno, but
// ENOENT is "Path not found" when the directory part does not exist.
ErrorKind OpenErrorKind(int error_number, const std::string& path);
// The RunError of that failed open, naming `concerns` (by default `path`)
// and keeping `error_number`.
RunError OpenFailure(
    int error_number, const std::string& path,
    const common::SourceLocation& where = common::SourceLocation::current());
RunError OpenFailure(
    int error_number, const std::string& path, const std::string& concerns,
    const common::SourceLocation& where = common::SourceLocation::current());

// How a name of the file system shows on the screen, in the code page.
std::string ShownName(std::string_view file_system_name);

// Case-insensitive wildcard match of "*" and "?" (letters a-z only), of a
// pattern and a name in the same character set.
bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace common

#endif  // FILES_FILE_NAME_H_
