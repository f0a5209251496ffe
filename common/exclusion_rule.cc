#include "common/exclusion_rule.h"

#include <algorithm>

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
  return std::any_of(entries.begin(), entries.end(),
                     [frequency_field](const std::string& entry) {
                       return frequency_field.find(entry) !=
                              std::string_view::npos;
                     });
}

}  // namespace common
