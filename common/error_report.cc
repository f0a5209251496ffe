#include "common/error_report.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>

#include "common/byte_sink.h"
#include "common/open_files.h"
#include "common/run_error.h"
#include "common/system_calls.h"

namespace common {
namespace {

constexpr std::size_t kModuleNameWidth = 8;
constexpr int kSignalExitBase = 128;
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

// At a terminal the operator reads the report before the screen is left.
void WaitForKey(Console& console) {
  Guarded([&console] {
    console.WriteLineEnd();
    console.WriteBytes(kHitAnyKey);
    console.WaitForAnyKey();
    console.WriteLineEnd();
  });
}

int ReportError(const RunError& error, std::string_view module_name,
                Console& console, bool interactive) {
  Guarded([&] {
    console.WriteLineEnd();
    console.WriteBytes(ReportLine(error, module_name));
    console.WriteLineEnd();
    console.Flush();
  });
  CloseAllFilesQuietly();
  // The screen output failed: the message goes where it can be read.
  if (OutputFailure() != 0) {
    const std::string line = ReportLine(error, module_name) + "\n";
    WriteAll(STDERR_FILENO, line.data(), line.size());
  }
  if (interactive) WaitForKey(console);
  Guarded([&console] { console.Finish(); });
  return kExitError;
}

}  // namespace

int RunProgram(std::string_view module_name, Console& console, bool interactive,
               const std::function<void()>& main_sequence) {
  try {
    main_sequence();
    CloseAllFiles();
    console.Finish();
    // What the operator was shown never arrived: not a success.
    ThrowIfOutputFailed();
    return kExitOk;
  } catch (const RunError& error) {
    return ReportError(error, module_name, console, interactive);
  } catch (const std::bad_alloc&) {
    return ReportError(RunError(ErrorKind::kOutOfMemory), module_name, console,
                       interactive);
  } catch (const Interrupted& interrupted) {
    if (interrupted.at_keyboard()) Guarded([&console] { console.ShowBreak(); });
    CloseAllFilesQuietly();
    if (interactive && interrupted.at_keyboard()) WaitForKey(console);
    Guarded([&console] { console.Finish(); });
    return kSignalExitBase + interrupted.signal_number();
  }
}

}  // namespace common
