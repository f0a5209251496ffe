// For tests: the kind of RunError that an operation raises.
#ifndef COMMON_ERROR_KIND_OF_H_
#define COMMON_ERROR_KIND_OF_H_

#include <gtest/gtest.h>

#include <functional>

#include "common/run_error.h"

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

#endif  // COMMON_ERROR_KIND_OF_H_
