// For tests: what a tool shows behind "name: " for the error an operation
// raises, a Failure's message or a RunError's (base/failure.h ToolText).
#ifndef TESTING_TOOL_MESSAGE_OF_H_
#define TESTING_TOOL_MESSAGE_OF_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <string>

#include "base/failure.h"
#include "base/run_error.h"

namespace common {

// "" when the operation raised neither.
template <typename Operation>
std::string ToolMessageOf(const Operation& operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure.what();
  } catch (const RunError& error) {
    return ToolText(error);
  }
  return "";
}

}  // namespace common

#endif  // TESTING_TOOL_MESSAGE_OF_H_
