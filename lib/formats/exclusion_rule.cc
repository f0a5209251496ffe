#include "formats/exclusion_rule.h"

#include <algorithm>

#include "base/text_utils.h"

namespace common {

std::vector<std::string> ReadExclusionEntries(TextFile& file) {
  std::vector<std::string> entries;
  for (;;) {
    // Only blanks, or nothing, left before the end of the data: a list
    // that ends with blanks has simply ended.
    file.SkipSpaces();
    if (file.AtEnd()) break;
    std::string item = file.ReadItem();
    if (item.size() >= kMinExclusionEntryLength) {
      entries.push_back(std::move(item));
    }
  }
  return entries;
}

bool IsExcludedBy(const std::vector<std::string>& entries,
                  std::string_view frequency_field) {
  const std::string_view text = TrimLeading(frequency_field);
  return std::any_of(
      entries.begin(), entries.end(),
      [text](const std::string& entry) { return text.starts_with(entry); });
}

}  // namespace common
