#include "logtally/center_text.h"

namespace logtally {

int CenterMargin(std::size_t length) {
  if (length > 80) return 0;
  const int l = static_cast<int>(length);
  if (l % 2 == 1) return (79 - l) / 2;
  if (l % 4 == 0) return (80 - l) / 2;
  return (78 - l) / 2;
}

std::string CenterText(std::string_view text) {
  return std::string(CenterMargin(text.size()), ' ') + std::string(text);
}

}  // namespace logtally
