/*
 * Trims, upper-cases and compares text by plain byte values, so no result depends on the locale.
 */
#include "common/text_utils.h"

namespace common {
namespace {

// Where char is signed, bytes 80h to FFh are negative and would pass as blanks without the cast.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string TrimText(std::string_view text, int flags) {
  if ((flags & kTrimRight) != 0) {
    while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  }
  // The right end went first, so an all-blank text is already empty here.
  if ((flags & kTrimLeft) != 0) {
    while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  }
  return std::string(text);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.ends_with(suffix);
}

}  // namespace common
