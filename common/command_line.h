// A program that asks for everything in its dialogue runs without
// arguments.  "--help" (or "-h") writes the usage text to standard output
// and "--version" (or "-V") the name and version ("logtally 1.0"), both
// ending with status 0.  Any other command line (an unknown argument, or
// more than one) writes a line naming the first offending argument and the
// usage text to standard error, status 2.  All of it happens before the
// terminal is touched.
//
// A command-line tool (banklist, bankload, hitmap) reads its options as
// getopt_long does, in any order with its operands; an error ends its run
// with a line "name: message" on standard error (RunTool).
#ifndef COMMON_COMMAND_LINE_H_
#define COMMON_COMMAND_LINE_H_

#include <getopt.h>

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace common {

inline constexpr int kExitUsage = 2;
// A tool's status for trouble, as cmp and diff have it.
inline constexpr int kExitTrouble = 2;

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

// Writes the outcome's standard error, then its standard output, and
// returns its status; 1, after a line "name: write error: reason", when
// standard output cannot take its text (a full disk, a closed pipe).
int WriteCommandLineOutcome(const ProgramInfo& program,
                            const CommandLineOutcome& outcome);
// The same for a tool, `failed` for a failed write.
int WriteToolOutcome(std::string_view name, const CommandLineOutcome& outcome,
                     int failed = kExitTrouble);

// An error that ends a tool's run: "name: " and the message.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A command line the tool cannot follow: the report points to --help.
struct UsageFailure : Failure {
  using Failure::Failure;
};

// What a tool's command line asks for, in rising precedence.
enum class Asked { kWork, kVersion, kHelp };

// The operands of `arguments` (behind the program name): each option of
// `short_options` (getopt's letters) and `long_options` goes to `take` with
// its value ("" for none), -h/--help and -V/--version raise `asked`.  A
// UsageFailure for an unknown option, a missing value or an unwanted one.
std::vector<std::string> ReadToolOptions(
    const std::vector<std::string>& arguments, std::string_view short_options,
    std::span<const option> long_options, Asked& asked,
    const std::function<void(int option, const std::string& value)>& take);

// The bank of a --bank value, 1 to 16; a UsageFailure for any other text.
int BankOption(const std::string& text);

// A line of a tool's standard error: "name: message" and a line end.
inline std::string ToolLine(std::string_view name, std::string_view message) {
  return std::string(name) + ": " + std::string(message) + "\n";
}

// Runs `run` for the tool `name`, the one place that catches what a tool
// throws; the outcome then loses its standard output and gains the error's
// line on standard error: a Failure's message, or "subject: " and a
// RunError's (kExitTrouble), or "interrupted" (128 + the signal's number).
CommandLineOutcome RunTool(
    std::string_view name,
    const std::function<void(CommandLineOutcome&, std::string& subject)>& run);

// A file a tool reads, open until the InputFile goes (but standard input),
// from what its open gave (OpenRetrying); any error a Failure "name: why".
class InputFile {
 public:
  InputFile(int fd, const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  int fd() const { return fd_; }
  // The rest of the file.  A signal noted raises Interrupted after any read:
  // one as the writer closes its end may end the read in the end, not EINTR.
  std::string ReadToEnd() const;
  [[noreturn]] void Fail(int error_number) const;

 private:
  const int fd_;
  std::string name_;
};

}  // namespace common

#endif  // COMMON_COMMAND_LINE_H_
