/*
 * Trims, folds and compares text byte by byte, without the locale; the trimmers return views into
 * the caller's bytes, which must outlive the result.
 */
#include "base/text_utils.h"

#include <algorithm>

namespace common {
namespace {

// The cast keeps bytes 80h to FFh, negative where char is signed, from counting as below the
// blank.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string_view TrimTrailing(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeading(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimText(std::string_view text) {
  return TrimLeading(TrimTrailing(text));
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCaseLetter(c);
  return upper;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return UpperCaseLetter(x) == UpperCaseLetter(y);
  });
}

}  // namespace common
