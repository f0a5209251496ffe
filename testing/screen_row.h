// For tests: what a row of the screen model holds.
#ifndef TESTING_SCREEN_ROW_H_
#define TESTING_SCREEN_ROW_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <string>

#include "dialogue/screen.h"

namespace common {

// The 80 bytes of row `row` (1 to 25).
inline std::string RowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= Screen::kColumns; ++column) {
    text += static_cast<char>(screen.Cell(row, column));
  }
  return text;
}

}  // namespace common

#endif  // TESTING_SCREEN_ROW_H_
