/*
 * Turns UTF-8 text into a bank description in a fixed order: convert, replace control characters,
 * drop trailing blanks, cut to the width. Blanks are dropped before the cut, so blanks past the
 * width do not count as cut text.
 */
#include "bankload/description.h"

#include <algorithm>

#include "common/bank_record.h"
#include "common/code_page.h"

namespace bankload {
namespace {

// Without the cast, bytes from 0x80 up would be negative where char is signed and would pass as
// below 0x20.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

Description BankDescription(std::string_view utf8) {
  Description description;
  description.cp437 = common::Utf8TextToCp437(utf8, kDescriptionStandIn);
  // Left out instead of stood in for: a shorter text, when something was
  // lacking.
  description.lacked = common::Utf8TextToCp437(utf8, std::nullopt).size() !=
                       description.cp437.size();
  std::string& text = description.cp437;
  if (std::any_of(text.begin(), text.end(), IsControl)) {
    std::replace_if(text.begin(), text.end(), IsControl, kDescriptionStandIn);
    description.lacked = true;
  }
  // For an empty or all-blank text the search gives npos, and npos + 1 wraps to 0, so everything
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.size() > static_cast<std::size_t>(common::kDescriptionWidth)) {
    text.resize(common::kDescriptionWidth);
    description.cut = true;
  }
  return description;
}

}  // namespace bankload
