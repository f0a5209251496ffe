#include "dialogue/error_report.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>

#include "base/byte_sink.h"
#include "base/command_line.h"
#include "base/run_error.h"
#include "base/system_calls.h"
#include "files/open_files.h"

namespace common {
namespace {

constexpr std::size_t kModuleNameWidth = 8;
constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

std::string ReportLine(const RunError& error, std::string_view module_name) {
  std::string module(module_name);
  module.resize(std::max(module.size(), kModuleNameWidth), ' ');
  return std::string(ErrorMessage(error.kind())) + " in module " + module +
         " at address " + LocationCode(error.where());
}

// Runs a step of the way out.  A failure there (the output or input has
// gone, a signal arrives, Ctrl-C at the wait) cannot be reported any more;
// the program ends all the same.
template <typename Step>
void Guarded(const Step& step) {
  try {
    step();
  } catch (const RunError&) {
  } catch (const Interrupted&) {
  } catch (const std::bad_alloc&) {
  }
}

// The way out after an error or a signal: every file closed (a file being
// rewritten keeps its old contents), with `wait` a key waited for, so that
// the operator at a terminal reads the report before the screen is left.
int End(Console& console, bool wait, int status) {
  CloseAllFilesQuietly();
  if (wait) {
    Guarded([&console] {
      console.WriteLineEnd();
      console.WriteBytes(kHitAnyKey);
      console.WaitForAnyKey();
      console.WriteLineEnd();
    });
  }
  Guarded([&console] { console.Finish(); });
  return status;
}

int ReportError(const RunError& error, std::string_view module_name,
                Console& console, bool interactive) {
  Guarded([&] {
    console.WriteLineEnd();
    console.WriteBytes(ReportLine(error, module_name));
    console.WriteLineEnd();
    console.Flush();
  });
  // The screen output failed: the message goes where it can be read.
  if (OutputFailure() != 0) {
    const std::string line = ReportLine(error, module_name) + "\n";
    WriteAll(STDERR_FILENO, line.data(), line.size());
  }
  return End(console, interactive, kExitError);
}

}  // namespace

int RunProgram(std::string_view module_name, Console& console, bool interactive,
               const std::function<void()>& main_sequence) {
  try {
    main_sequence();
    CloseAllFiles();
    console.FinishChecked();
    return kExitOk;
  } catch (const RunError& error) {
    return ReportError(error, module_name, console, interactive);
  } catch (const std::bad_alloc&) {
    return ReportError(RunError(ErrorKind::kOutOfMemory), module_name, console,
                       interactive);
  } catch (const Interrupted& interrupted) {
    if (interrupted.at_keyboard()) Guarded([&console] { console.ShowBreak(); });
    return End(console, interactive && interrupted.at_keyboard(),
               kSignalExitBase + interrupted.signal_number());
  }
}

}  // namespace common
