#include "bankload/description.h"

#include <algorithm>

#include "base/code_page.h"
#include "formats/bank_record.h"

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
  // A control character of the text itself (a tab, a line end of a quoted
  // field) is one byte in UTF-8; the glyphs of the control bytes are not.
  std::string typed(utf8);
  if (std::any_of(typed.begin(), typed.end(), IsControl)) {
    std::replace_if(typed.begin(), typed.end(), IsControl, kDescriptionStandIn);
    description.lacked = true;
  }
  description.cp437 = common::GlyphTextToCp437(typed, kDescriptionStandIn);
  // Left out instead of stood in for: a shorter text, when something was
  // lacking.
  description.lacked |= common::GlyphTextToCp437(typed, std::nullopt).size() !=
                        description.cp437.size();
  std::string& text = description.cp437;
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.size() > static_cast<std::size_t>(common::kDescriptionWidth)) {
    text.resize(common::kDescriptionWidth);
    description.cut = true;
  }
  return description;
}

}  // namespace bankload
