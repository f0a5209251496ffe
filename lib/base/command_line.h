// A program that asks for everything in its dialogue runs without
// arguments.  "--help" (or "-h") writes the usage text to standard output
// and "--version" (or "-V") the name and version ("logtally 1.0"), both
// ending with status 0.  Any other command line (an unknown argument, or
// more than one) writes a line naming the first offending argument and the
// usage text to standard error, status 2.  All of it happens before the
// terminal is touched.
#ifndef BASE_COMMAND_LINE_H_
#define BASE_COMMAND_LINE_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace common {

inline constexpr int kExitUsage = 2;
// A tool's status for trouble, as cmp and diff have it.
inline constexpr int kExitTrouble = 2;
// After a signal: 128 + its number, as a shell reports a program it ended.
inline constexpr int kSignalExitBase = 128;

struct ProgramInfo {
  std::string_view name;
  // What the program does, in a few lines of at most 72 characters, each
  // ending with a line end.
  std::string_view summary;
};

struct CommandLineOutcome {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// The name and version of a program of the package, with a line end:
// "logtally 1.0\n".
std::string VersionText(std::string_view name);

// The usage text of `program`.
std::string UsageText(const ProgramInfo& program);

// What the arguments behind the program name ask for; nothing when the
// program is to run.
std::optional<CommandLineOutcome> ReadCommandLine(
    const ProgramInfo& program, std::span<const char* const> arguments);

// A line of a tool's standard error: "name: message" and a line end.
inline std::string ToolLine(std::string_view name, std::string_view message) {
  return std::string(name) + ": " + std::string(message) + "\n";
}

// Writes the outcome's standard error, then its standard output, and
// returns its status; 1, after a line "name: write error: reason", when
// standard output cannot take its text (a full disk, a closed pipe).  A
// SIGINT, SIGTERM or SIGHUP noted while a write waits (signal_flags.h) ends
// it with "name: interrupted", status 128 + the signal's number.
int WriteCommandLineOutcome(const ProgramInfo& program,
                            const CommandLineOutcome& outcome);
// The same for a command-line tool `name`, `failed` for a failed write.
int WriteToolOutcome(std::string_view name, const CommandLineOutcome& outcome,
                     int failed = kExitTrouble);

}  // namespace common

#endif  // BASE_COMMAND_LINE_H_
