#include "base/failure.h"

#include <cstring>

#include "base/message_text.h"

namespace common {

void FailOnFile(const std::string& name, int error_number) {
  throw Failure(MessageName(name) + ": " + std::strerror(error_number));
}

}  // namespace common
