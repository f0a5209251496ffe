// The errors that end a run of hitmap.
//
// hitmap is a command-line tool: a listing or list that cannot be read, an
// output that cannot be written and a bad command line each end the run
// with one line on standard error ("hitmap: " and the message) and exit
// status 2.  They are thrown as a Failure and caught in one place
// (RunHitmap).
#ifndef HITMAP_FAILURE_H_
#define HITMAP_FAILURE_H_

#include <stdexcept>
#include <string>

namespace hitmap {

inline constexpr char kProgramName[] = "hitmap";

inline constexpr int kExitDone = 0;
inline constexpr int kExitTrouble = 2;

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// A command line that hitmap cannot follow; the report adds a pointer to
// --help.
class UsageFailure : public Failure {
 public:
  using Failure::Failure;
};

}  // namespace hitmap

#endif  // HITMAP_FAILURE_H_
