/*
 * Throws a Failure that joins the file's name and the system's error text.
 */
#include "common/failure.h"

#include <cstring>

#include "common/message_text.h"

namespace common {

void FailOnFile(const std::string& name, int error_number) {
  throw Failure(MessageName(name) + ": " + std::strerror(error_number));
}

}  // namespace common
