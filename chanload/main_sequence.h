// The run of chanload: a report's entry lines (formats/report_line.h) become
// one bank's channels.
#ifndef CHANLOAD_MAIN_SEQUENCE_H_
#define CHANLOAD_MAIN_SEQUENCE_H_

#include <string>
#include <string_view>

#include "dialogue/console.h"

namespace chanload {

inline constexpr char kModuleName[] = "chanload";

// Completes an answer to the file-name prompt: upper-cased, ".out" added
// unless its last three characters are "OUT".
std::string ReportNameEndingInOut(std::string_view answer);

// What an answer at the bank prompt means.
struct BankAnswer {
  enum class Action { kQuit, kAskAgain, kBank };
  Action action = Action::kAskAgain;
  int bank = 0;
  // The message to show before asking again, if any.
  std::string message;
};
BankAnswer JudgeBankAnswer(std::string_view answer);

// One whole run.
void RunChanload(common::Console& console);

}  // namespace chanload

#endif  // CHANLOAD_MAIN_SEQUENCE_H_
