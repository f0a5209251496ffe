// File names as the operator types them and as the file system has them.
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
#ifndef COMMON_FILE_NAME_H_
#define COMMON_FILE_NAME_H_

#include <string>
#include <string_view>

#include "common/run_error.h"
#include "common/source_location.h"

namespace common {

bool IsBadFileName(std::string_view name);
void CheckFileName(std::string_view name, const common::SourceLocation& where);

// The path to open for `name` (relative names stay relative).
std::string ResolveName(std::string_view name);

// The error kind for a failed open of `path`: like ErrorKindFromErrno, but
// ENOENT is "Path not found" when the directory part does not exist.
ErrorKind OpenErrorKind(int error_number, const std::string& path);

// Case-insensitive wildcard match of "*" and "?" (letters a-z only).
bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace common

#endif  // COMMON_FILE_NAME_H_
