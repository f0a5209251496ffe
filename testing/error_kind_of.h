// For tests: the kind of RunError that an operation raises.
#ifndef TESTING_ERROR_KIND_OF_H_
#define TESTING_ERROR_KIND_OF_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <gtest/gtest.h>

#include <functional>

#include "base/run_error.h"

namespace common {

// The error the operation raised; a test failure when it raised none.
inline ErrorKind KindOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "no error raised";
  return ErrorKind::kDeviceIoError;
}

}  // namespace common

#endif  // TESTING_ERROR_KIND_OF_H_
