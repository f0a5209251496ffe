/*
 * Centres a text by putting blanks before it, none behind.
 */
#include "logtally/center_text.h"

#include "base/number_text.h"

namespace logtally {

int CenterMargin(std::size_t length) {
  // Without this, length 82 would give -2, a huge blank count in CenterText.
  if (length > 80) return 0;
  return static_cast<int>(
      common::RoundHalfEven((79 - static_cast<double>(length)) / 2));
}

std::string CenterText(std::string_view text) {
  return std::string(CenterMargin(text.size()), ' ') + std::string(text);
}

}  // namespace logtally
