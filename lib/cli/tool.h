// What the command-line tools (banklist, bankload, hitmap) share: they start
// the same way (RunToolMain), read their options as getopt_long does, in
// any order with their operands, and an error ends a run with a line
// "name: message" on standard error (RunTool), the tool's outcome then
// written by WriteToolOutcome (base/command_line.h).
//
// Signals are handled as in the dialogue programs (base/signal_flags.h):
// SIGINT, SIGTERM and SIGHUP end a run at its next file operation, or while
// a long parse or the output waits, as "name: interrupted" with status 128
// + the signal's number (130, 143, 129), every temporary removed; a write
// past the file size limit is "Disk full" (SIGXFSZ is ignored), and a
// closed standard output a write error (SIGPIPE is ignored).  Memory that
// cannot be had ends a run as "name: Out of memory", status 2.  A file or
// field echoed in a message is made safe to print (base/message_text.h).
#ifndef CLI_TOOL_H_
#define CLI_TOOL_H_

#include <getopt.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_line.h"
#include "base/failure.h"
#include "base/run_error.h"

namespace common {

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

// The whole of a tool's main(): installs the signal handlers, runs `run` on
// the arguments behind the program name and writes its outcome; returns
// the exit status.
// The text a tool writes for --help (`help`) or --version ("name 1.0");
// nothing when the command line asks for work.
std::optional<std::string> AnswerToAsked(Asked asked, std::string_view name,
                                         std::string_view help);

// Sets the locale the environment chooses; true when its character set is
// UTF-8 (the tools then show the PC character set's glyphs in UTF-8).
bool LocaleIsUtf8();

int RunToolMain(
    std::string_view name, int argc, const char* const* argv,
    const std::function<CommandLineOutcome(const std::vector<std::string>&)>&
        run);

// Runs `run` for the tool `name`, the one place that catches what a tool
// throws; the outcome then loses its standard output and gains the error's
// line on standard error: a Failure's message, or a RunError's (ToolText,
// base/failure.h, its files by the names they were given: GivenName), or
// "Out of memory" (kExitTrouble), or "interrupted" (128 + the signal's
// number), also for a signal noted as `run` returns.  `written` is what
// the tool says of a RunError of the shared file code, behind the file
// (bankload: " not written").
CommandLineOutcome RunTool(std::string_view name,
                           const std::function<void(CommandLineOutcome&)>& run,
                           std::string_view written = {});

// The most a tool reads of a file it takes whole (a CSV, a bank file): a
// bank file's 1,600 channels are 64,000 bytes, their CSV some 100 KB.
inline constexpr std::size_t kWholeFileLimit = 4 << 20;
inline constexpr char kWholeFileLimitText[] = "4 MiB";

// A file a tool reads, open until the InputFile goes (but standard input),
// from what its open gave (OpenRetrying); any error of the system the
// RunError of `name` in the system's words (FailOnFile), "name: why", or a
// Failure.
class InputFile {
 public:
  InputFile(int fd, const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  int fd() const { return fd_; }
  // The rest of the file, at most kWholeFileLimit bytes: a longer one is a
  // Failure "name: larger than 4 MiB".  A signal noted raises Interrupted
  // after any read: one as the writer closes its end may end the read in
  // the end, not EINTR.
  std::string ReadToEnd() const;
  [[noreturn]] void Fail(int error_number) const;

 private:
  const int fd_;
  std::string name_;
};

}  // namespace common

#endif  // CLI_TOOL_H_
