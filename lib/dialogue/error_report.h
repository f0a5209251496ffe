// The one place where a run's errors are caught.
//
// RunProgram runs a program's main sequence.  When it returns, every file
// is closed (a failing close is reported like any error) and the exit
// status is 0.  A RunError ends it with the error report:
//
//   <line end><message> in module <8-character module name> at address
//   hhhh:hhhh<line end>
//
// then every file is closed (a file being rewritten keeps its old contents:
// the new ones are discarded), and, when neither standard input nor
// standard output is redirected, a line end, "Hit any key to return to
// system", a short pause, one key, a line end.  Exit status 1.  When the
// screen output has failed (byte_sink.h OutputFailure), the report line also
// goes to standard error, and a run that ended normally ends so too.
// An Interrupted run closes the files the same way; Ctrl-C first shows
// "*Break*" at the cursor and after closing also waits for the key, a
// signal from outside does neither.  Exit status 128 + the signal number.
#ifndef DIALOGUE_ERROR_REPORT_H_
#define DIALOGUE_ERROR_REPORT_H_

#include <functional>
#include <string_view>

#include "dialogue/console.h"

namespace common {

inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;

int RunProgram(std::string_view module_name, Console& console, bool interactive,
               const std::function<void()>& main_sequence);

}  // namespace common

#endif  // DIALOGUE_ERROR_REPORT_H_
