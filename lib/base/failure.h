// The error that ends a command-line tool's run with one line on standard
// error, "name: " and its message (cli/tool.h RunTool catches it).
//
// A failure of the system on a file is no Failure but the RunError of that
// file and error number (base/run_error.h), which a tool shows as "FILE:
// why", FILE the file's name made safe to print (base/message_text.h) and
// why the system's text for the error number ("No such file or
// directory").
#ifndef BASE_FAILURE_H_
#define BASE_FAILURE_H_

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "base/source_location.h"

namespace common {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A command line the tool cannot follow: the report points to --help.
struct UsageFailure : Failure {
  using Failure::Failure;
};

// Throws the RunError, in the system's words, of the file shown as `name`
// and the system's `error_number`.
[[noreturn]] void FailOnFile(
    const std::string& name, int error_number,
    const common::SourceLocation& where = common::SourceLocation::current());

// A RunError as a tool shows it, from the error alone: its files, each
// as `given_name` names it (by default as it is) made safe to print,
// joined by " and ", then `written`, ": " and the kind's fixed message
// ("ar3000.frr not written: Disk full"); one in the system's words reads
// "FILE: " and the system's text for its error number ("f.csv: No such
// file or directory").  A RunError of no file is its message alone.
std::string ToolText(
    const RunError& error, std::string_view written = {},
    std::string (*given_name)(const std::string& file) = nullptr);

}  // namespace common

#endif  // BASE_FAILURE_H_
