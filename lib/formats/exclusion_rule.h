// The exclusion list's rule: which of its texts are entries, and which
// frequencies an entry leaves out.
//
// The list is plain text in the PC character set, read item by item
// (text_file.h ReadItem): texts on one line separated by commas are separate
// items, a text in double quotes keeps its commas, and only items of 4 or
// more characters become entries.  Blanks (or nothing) after the last item
// end the list.
//
// An entry excludes every 10-byte frequency field that begins with it, after
// the field's leading blanks (its bytes of value 32 or less): 145.5 excludes
// 145.50000 and 145.52500, 146. every frequency of 146 MHz; 3.85 leaves
// 453.85000 and 13.85000 alone, 7.03 leaves 147.03000.  The comparison is
// byte for byte; an entry's own blanks (kept in double quotes) count.
#ifndef FORMATS_EXCLUSION_RULE_H_
#define FORMATS_EXCLUSION_RULE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_file.h"

namespace common {

inline constexpr std::size_t kMinExclusionEntryLength = 4;

// The entries of the list open in `file`, read from its read position to
// the end of its data.
std::vector<std::string> ReadExclusionEntries(TextFile& file);

// True when `frequency_field` begins with one of `entries` (see above).
bool IsExcludedBy(const std::vector<std::string>& entries,
                  std::string_view frequency_field);

}  // namespace common

#endif  // FORMATS_EXCLUSION_RULE_H_
