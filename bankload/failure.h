// The errors that end a run of bankload.
//
// bankload is a command-line tool, not a dialogue: a file that cannot be
// read or written and a bad command line each end the run with one line on
// standard error ("bankload: " and the message) and exit status 2.  They
// are thrown as a Failure and caught in one place (RunBankload).  Errors
// in the CSV are not thrown: every row is judged and each problem
// reported, and then the run ends with status 1.
#ifndef BANKLOAD_FAILURE_H_
#define BANKLOAD_FAILURE_H_

#include <stdexcept>
#include <string>

namespace bankload {

inline constexpr char kProgramName[] = "bankload";

inline constexpr int kExitDone = 0;
inline constexpr int kExitCsvErrors = 1;
inline constexpr int kExitTrouble = 2;

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// A command line that bankload cannot follow; the report adds a pointer to
// --help.
class UsageFailure : public Failure {
 public:
  using Failure::Failure;
};

}  // namespace bankload

#endif  // BANKLOAD_FAILURE_H_
