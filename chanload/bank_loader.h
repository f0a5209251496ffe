// The run of chanload: a report's entry lines become one bank's channels.
//
// A report line is an entry line when its 5th character is "."; from it
// columns 1-10 give the frequency text, 29-31 the mode text and 33-57 the
// description (so a report's description is stored behind one blank).
#ifndef CHANLOAD_BANK_LOADER_H_
#define CHANLOAD_BANK_LOADER_H_

#include <optional>
#include <string>
#include <string_view>

#include "common/console.h"

namespace chanload {

inline constexpr char kModuleName[] = "chanload";

// The mode letter for the three characters of columns 29-31: "NFM" N,
// "AM " and " AM" A, " CW" and "CW " C, "WFM" W, "LSB" L, "USB" U; any
// other text gives its first character (a blank for an empty text).
std::string ModeTextToLetter(std::string_view mode_text);

// Completes an answer to the file-name prompt: upper-cased, ".out" added
// unless its last three characters are "OUT".
std::string ReportFileName(std::string_view answer);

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

#endif  // CHANLOAD_BANK_LOADER_H_
