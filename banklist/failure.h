// The errors that end a run of banklist.
//
// banklist is a command-line tool, not a dialogue: a missing or unreadable
// file, a failed write and a bad command line each end the run with one
// line on standard error ("banklist: " and the message) and exit status 2.
// They are thrown as a Failure and caught in one place (RunBanklist).
#ifndef BANKLIST_FAILURE_H_
#define BANKLIST_FAILURE_H_

#include <stdexcept>
#include <string>

namespace banklist {

inline constexpr char kProgramName[] = "banklist";

// Exit statuses, as cmp and diff have them.
inline constexpr int kExitSame = 0;
inline constexpr int kExitDifferent = 1;
inline constexpr int kExitTrouble = 2;

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// A command line that banklist cannot follow; the report adds a pointer to
// --help.
class UsageFailure : public Failure {
 public:
  using Failure::Failure;
};

}  // namespace banklist

#endif  // BANKLIST_FAILURE_H_
