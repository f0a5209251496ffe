// The directory listing, the existence test and deleting a file.
//
// ShowDirectory(pattern) writes on the screen:
//   - the absolute current directory (e.g. /home/op/logs) and a line end;
//   - for each entry of the directory that matches the pattern without
//     regard to letter case (regular files and subdirectories, hidden dot
//     entries left out, in name order), 18 characters: the name (as the
//     code page shows it, file_name.h) before its last dot padded to 8, the
//     dot and extension padded to 4 (4 blanks when there is none), then
//     "<DIR> " or 6 blanks; a longer name is shown whole.  After an entry,
//     a line end when PrintColumn + 18 >= 80;
//   - a line end after the last entry;
//   - the bytes free to the user as PrintNumber writes them, "Bytes free"
//     and a line end.
// No match: "File not found" after the first line.
#ifndef DIALOGUE_DIRECTORY_H_
#define DIALOGUE_DIRECTORY_H_

#include <string_view>

#include "base/source_location.h"
#include "dialogue/console.h"

namespace common {

inline constexpr int kDirectoryEntryWidth = 18;

void ShowDirectory(
    Console& console, std::string_view pattern,
    const common::SourceLocation& where = common::SourceLocation::current());

// True when the name (resolved as file_name.h says) opens for reading as a
// regular file; false for a directory and on any failure.  Never raises.
bool FileExists(std::string_view name);

// Deletes the regular file of the name (resolved as file_name.h says).
// None there: "File not found" ("Path not found" when its folder is
// missing); a refusal: "Path/File access error".
void DeleteFile(std::string_view name, const common::SourceLocation& where =
                                           common::SourceLocation::current());

}  // namespace common

#endif  // DIALOGUE_DIRECTORY_H_
