/*
 * Takes a command-line tool from its arguments to its exit status. RunToolMain hands the arguments
 * to the tool's function and writes the outcome it returns; RunTool runs the work and turns the
 * failures it knows into a message and a status. ReadToolOptions and BankOption report bad input
 * as a UsageFailure, to which RunTool adds a hint at --help. getopt's globals, the locale and the
 * table of found names belong to the whole process, so runs must not overlap.
 */
#include "cli/tool.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "base/message_text.h"
#include "base/number_text.h"
#include "base/run_error.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "cli/tool_files.h"
#include "files/whole_file.h"
#include "formats/bank_record.h"

namespace common {

std::vector<std::string> ReadToolOptions(
    const std::vector<std::string>& arguments, std::string_view short_options,
    std::span<const option> long_options, Asked& asked,
    const std::function<void(int option, const std::string& value)>& take) {
  // getopt_long works on a writable argv of C strings.
  std::vector<std::string> words = {""};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers reach into `words`, which must not change size after this.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  // The leading colon makes getopt_long return ':' for a missing value, which sets it apart from
  // the '?' of an unknown option.
  std::string letters = ":";
  letters += short_options;
  letters += "hV";
  std::vector<option> longs(long_options.begin(), long_options.end());
  longs.push_back({"help", no_argument, nullptr, 'h'});
  longs.push_back({"version", no_argument, nullptr, 'V'});
  longs.push_back({nullptr, 0, nullptr, 0});
  optind = 0;  // a fresh scan, also when called before
  opterr = 0;  // the messages are ours
  for (int got; (got = getopt_long(argc, argv.data(), letters.c_str(),
                                   longs.data(), nullptr)) != -1;) {
    // The option as written: getopt_long has moved past a long one's word;
    // optopt is its letter (0: unknown; 256 and above: a long one's code).
    const std::string word = argv[optind - 1];
    const bool letter = optopt > 0 && optopt < 256 && !word.starts_with("--");
    // A long option is cut at its "=", so "--value=3" is named "--value"; without one, find gives
    // npos and the whole word stays.
    const std::string name =
        MessageName(letter ? std::string{'-', static_cast<char>(optopt)}
                           : word.substr(0, word.find('=')));
    if (got == 'h' || got == 'V') {
      asked = std::max(asked, got == 'h' ? Asked::kHelp : Asked::kVersion);
    } else if (got == ':') {
      throw UsageFailure("option " + name + " needs a value");
    } else if (got != '?') {
      // An option without a value leaves optarg null, which a std::string cannot be made from.
      take(got, optarg != nullptr ? optarg : "");
    } else if (optopt != 0 && !letter) {
      // A long option it knows, given a value: optopt names it.
      throw UsageFailure("option " + name + " takes no value");
    } else {
      throw UsageFailure("unknown option " + name);
    }
  }
  // getopt_long has moved the operands behind the options, so they start at optind; they are
  // copied into strings before `words` goes.
  return {argv.begin() + optind, argv.begin() + argc};
}

int BankOption(const std::string& text) {
  const std::optional<uint64_t> bank = ParseWholeNumber(text, 1, kBanks);
  if (!bank) {
    throw UsageFailure("invalid bank " + MessageField(text) +
                       " (banks are 1 to 16)");
  }
  return static_cast<int>(*bank);
}

std::optional<std::string> AnswerToAsked(Asked asked, std::string_view name,
                                         std::string_view help) {
  if (asked == Asked::kWork) return std::nullopt;
  return asked == Asked::kHelp ? std::string(help) : VersionText(name);
}

bool LocaleIsUtf8() {
  // nl_langinfo answers for the locale in force, so setlocale has to come first; a locale that
  // cannot be set counts as not UTF-8.
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

int RunToolMain(
    std::string_view name, int argc, const char* const* argv,
    const std::function<CommandLineOutcome(const std::vector<std::string>&)>&
        run) {
  InstallSignalHandlers();
  CommandLineOutcome outcome;
  try {
    outcome = run({argv + 1, argv + argc});
  } catch (const std::bad_alloc&) {
    // Before the run's own report could be made.
    outcome = {.status = kExitTrouble,
               .out = {},
               .err = ToolLine(name, ErrorMessage(ErrorKind::kOutOfMemory))};
  }
  return WriteToolOutcome(name, outcome);
}

CommandLineOutcome RunTool(std::string_view name,
                           const std::function<void(CommandLineOutcome&)>& run,
                           std::string_view written) {
  // GivenName must answer from this run's files, not from an earlier run's in the same process.
  ForgetFoundToolFiles();
  CommandLineOutcome outcome;
  const auto report = [&](const std::string& message,
                          int status = kExitTrouble) {
    // What the run had put on standard error stays ahead of the new line, while its standard
    // output is dropped.
    return CommandLineOutcome{.status = status,
                              .out = {},
                              .err = outcome.err + ToolLine(name, message)};
  };
  try {
    run(outcome);
    // A signal that came as the work ended still ends the run.
    ThrowIfInterrupted();
  } catch (const UsageFailure& failure) {
    return report(failure.what() + ("\nTry '" + std::string(name) +
                                    " --help' for more information."));
  } catch (const Failure& failure) {
    return report(failure.what());
  } catch (const RunError& error) {
    return report(ToolText(error, written, GivenName));
  } catch (const std::bad_alloc&) {
    // Swapping with a fresh string frees the buffer at once; clear() could keep its capacity.
    std::string().swap(outcome.out);  // given back before the report
    return report(std::string(ErrorMessage(ErrorKind::kOutOfMemory)));
  } catch (const Interrupted& interrupted) {
    return report("interrupted", kSignalExitBase + interrupted.signal_number());
  }
  return outcome;
}

InputFile::InputFile(int fd, const std::string& name) : fd_(fd) {
  const int error = errno;  // the open's, before anything can change it
  // Set here and not in the initializer list, because copying a string may allocate and so change
  // errno.
  name_ = name;
  // When this throws, the destructor does not run, so a negative descriptor is never passed to
  // close.
  if (fd < 0) Fail(error);
}

InputFile::~InputFile() {
  // Closing standard input would let a later open receive its descriptor number.
  if (fd_ != STDIN_FILENO) close(fd_);
}

std::string InputFile::ReadToEnd() const {
  WholeFile file = ReadWholeFile(fd_, kWholeFileLimit);
  if (file.error != 0) Fail(file.error);
  if (file.too_large) {
    throw Failure(MessageName(name_) + ": larger than " + kWholeFileLimitText);
  }
  // A member of a local is not moved by a plain return; without the move up to 4 MiB would be
  // copied.
  return std::move(file.bytes);
}

void InputFile::Fail(int error_number) const {
  FailOnFile(name_, error_number);
}

}  // namespace common
