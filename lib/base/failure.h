// The error that ends a command-line tool's run with one line on standard
// error, "name: " and its message (cli/tool.h RunTool catches it).
//
// A failure of the system on a file reads "FILE: why", FILE the file's
// name made safe to print (base/message_text.h) and why the system's
// text for the error number ("No such file or directory").
#ifndef BASE_FAILURE_H_
#define BASE_FAILURE_H_

#include <stdexcept>
#include <string>

namespace common {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A command line the tool cannot follow: the report points to --help.
struct UsageFailure : Failure {
  using Failure::Failure;
};

// Throws the Failure "FILE: why" for the file shown as `name` and the
// system's `error_number`.
[[noreturn]] void FailOnFile(const std::string& name, int error_number);

}  // namespace common

#endif  // BASE_FAILURE_H_
