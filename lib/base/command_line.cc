/*
 * Settles a run that was given arguments, in two steps. ReadCommandLine only decides: it returns a
 * status with the texts for both streams and writes nothing, or returns no value so that the
 * program goes on. WriteCommandLineOutcome passes such an outcome to WriteToolOutcome, which does
 * the output and picks the final exit status, since a failed or interrupted write replaces the
 * status decided earlier.
 */
#include "base/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/signal_flags.h"
#include "base/system_calls.h"

#ifndef SCANLOG_VERSION
#error "SCANLOG_VERSION must be defined by the build"
#endif

namespace common {
namespace {

bool IsHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h";
}

bool IsVersion(std::string_view argument) {
  return argument == "--version" || argument == "-V";
}

}  // namespace

std::string VersionText(std::string_view name) {
  // The version is joined to its neighbours as adjacent string literals, so the macro must expand
  // to a quoted string.
  return std::string(name) + " " SCANLOG_VERSION "\n";
}

std::string UsageText(const ProgramInfo& program) {
  const std::string name(program.name);
  return "Usage: " + name + " [--help | --version]\n\n" +
         std::string(program.summary) +
         "\nIt takes no other arguments: started without any, it asks for\n"
         "everything it needs in its dialogue on an 80x25 terminal, and\n"
         "reads and writes the files of the current folder.\n\n"
         "  -h, --help     show this text and exit\n"
         "  -V, --version  show the name and version and exit\n\n"
         "The manual page " +
         name + "(1) describes the dialogue and the files:\n  man " + name +
         "\n";
}

std::optional<CommandLineOutcome> ReadCommandLine(
    const ProgramInfo& program, std::span<const char* const> arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::string_view first = arguments.front();
  const bool known = IsHelp(first) || IsVersion(first);
  if (arguments.size() == 1 && known) {
    return CommandLineOutcome{
        .status = 0,
        .out = IsHelp(first) ? UsageText(program) : VersionText(program.name),
        .err = {}};
  }
  // A known first argument gets here only with at least one more behind it, so arguments[1]
  // exists: "--help --version" names "--version", "x --help" names "x".
  const std::string_view offending = known ? arguments[1] : first;
  return CommandLineOutcome{
      .status = kExitUsage,
      .out = {},
      .err = std::string(program.name) + ": unexpected argument '" +
             std::string(offending) + "'\n" + UsageText(program)};
}

int WriteCommandLineOutcome(const ProgramInfo& program,
                            const CommandLineOutcome& outcome) {
  return WriteToolOutcome(program.name, outcome, 1);
}

int WriteToolOutcome(std::string_view name, const CommandLineOutcome& outcome,
                     int failed) {
  int error = WriteAllUnlessInterrupted(STDERR_FILENO, outcome.err.data(),
                                        outcome.err.size());
  // An interruption skips standard output. Any other error on standard error is overwritten by the
  // result for standard output and so leaves the status alone.
  if (error != EINTR) {
    error = WriteAllUnlessInterrupted(STDOUT_FILENO, outcome.out.data(),
                                      outcome.out.size());
  }
  if (error == 0) return outcome.status;
  const std::string message =
      ToolLine(name, error == EINTR
                         ? std::string("interrupted")
                         : std::string("write error: ") + std::strerror(error));
  WriteAll(STDERR_FILENO, message.data(), message.size());
  // Interrupted by SIGINT, number 2, the status is 128 + 2 = 130.
  return error == EINTR ? kSignalExitBase + PendingSignal() : failed;
}

}  // namespace common
