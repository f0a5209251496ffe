/*
 * Asks for a bank and a report and turns the report's entry lines into channel records through
 * BankFile. JudgeBankAnswer holds the rules for the bank prompt and touches no console, so that
 * AskBank just loops and shows messages. RunChanload sets the marks of filled channels once,
 * before the first SetChannel, and then numbers the records upwards: entries first, empty channels
 * behind them to the end of the bank.
 */
#include "chanload/bank_loader.h"

#include <cmath>

#include "chanload/bank_file.h"
#include "common/directory.h"
#include "common/number_text.h"
#include "common/output_target.h"
#include "common/text_file.h"
#include "common/text_utils.h"

namespace chanload {
namespace {

using common::AfterItem;

constexpr char kBankPrompt[] = "Bank # to save to: (1 - 16, Q to quit)";
constexpr char kFilePrompt[] =
    "Filename to store (*.OUT  use @ for directory) ";
constexpr char kDirectoryPattern[] = "*.out";
constexpr char kBankFullMessage[] = "Bank full, exiting program";
// Columns count from 1, so an index into the line is one less.
constexpr std::size_t kEntryMarkColumn = 5;
constexpr std::size_t kFrequencyFirst = 1, kFrequencyLast = 10;
constexpr std::size_t kModeFirst = 29, kModeLast = 31;
constexpr std::size_t kDescriptionFirst = 33, kDescriptionLast = 57;

struct ModeRow {
  const char* text;
  const char* letter;
};
// The whole three characters are compared, so AM and CW stand here twice, with the blank on either
// side. Without its own row " AM" would fall through to its first character, a blank.
constexpr ModeRow kModes[] = {{"NFM", "N"}, {"AM ", "A"}, {" AM", "A"},
                              {" CW", "C"}, {"WFM", "W"}, {"CW ", "C"},
                              {"LSB", "L"}, {"USB", "U"}};

void ShowBanner(common::Console& console) {
  console.ClearScreen();
  const char* const lines[] = {
      "",
      "AR3000 *.OUT file to bank file processor. V1.0",
      "Stores the entries of a report as the channels of one bank.",
      "Free software; see README.md for how to report a fault.",
      "",
      ""};
  for (const char* line : lines) {
    common::PrintText(console, line, AfterItem::kEndLine);
  }
}

// Returns 0 for quit, which cannot be mistaken for a bank, as those start at 1.
int AskBank(common::Console& console) {
  for (;;) {
    const BankAnswer judged = JudgeBankAnswer(console.AskText(kBankPrompt));
    if (judged.action == BankAnswer::Action::kQuit) return 0;
    if (judged.action == BankAnswer::Action::kBank) return judged.bank;
    if (!judged.message.empty()) {
      common::PrintText(console, judged.message, AfterItem::kEndLine);
    }
  }
}

std::string AskReportName(common::Console& console) {
  for (;;) {
    const std::string answer = common::UpperCase(console.AskText(kFilePrompt));
    // "@" lists the directory and brings the prompt back; any other answer, even an empty one, is
    // completed to a name.
    if (answer == "@") {
      common::ShowDirectory(console, kDirectoryPattern);
      continue;
    }
    return ReportFileName(answer);
  }
}

}  // namespace

// A text outside the table, such as "FM ", gives "F".
std::string ModeTextToLetter(std::string_view mode_text) {
  for (const ModeRow& row : kModes) {
    if (mode_text == row.text) return row.letter;
  }
  if (mode_text.empty()) return " ";
  return std::string(mode_text.substr(0, 1));
}

std::string ReportFileName(std::string_view answer) {
  std::string name = common::UpperCase(answer);
  // The point is not part of the test: "xout" stays "XOUT", while "report" becomes "REPORT.out".
  if (!common::EndsWith(name, "OUT")) name += ".out";
  return name;
}

BankAnswer JudgeBankAnswer(std::string_view answer) {
  const std::string upper = common::UpperCase(answer);
  // The first letter decides, so "Q7" quits and its number is not looked at.
  if (!upper.empty() && upper[0] == 'Q')
    return {BankAnswer::Action::kQuit, 0, ""};
  if (upper.empty()) return {BankAnswer::Action::kAskAgain, 0, ""};
  const double number = common::ParseNumber(upper);
  // Tested before the fraction, so 16.5 is answered with the upper limit and not with "Illegal
  // bank".
  if (number > kBanks) {
    return {BankAnswer::Action::kAskAgain, 0, "You can only use banks 1 - 16"};
  }
  // Below 1, and also a fraction such as 2.5: the file holds whole banks.
  if (number < 1 || number != std::floor(number)) {
    return {BankAnswer::Action::kAskAgain, 0, "Illegal bank"};
  }
  return {BankAnswer::Action::kBank, static_cast<int>(number), ""};
}

void RunChanload(common::Console& console) {
  ShowBanner(console);
  BankFile bank_file = BankFile::Open();
  const int bank = AskBank(console);
  if (bank == 0) return;
  int32_t next_record = FirstRecordOfBank(bank);
  int channel_count = 0;
  bank_file.MarkFilledChannels();

  const std::string report_name = AskReportName(console);
  auto report =
      common::TextFile::Open(report_name, common::TextFile::Mode::kRead);
  while (!report->AtEnd()) {
    const std::string line = report->ReadLine();
    // The length is tested first, so that a short line is skipped and not indexed past its end.
    if (line.size() < kEntryMarkColumn || line[kEntryMarkColumn - 1] != '.') {
      continue;
    }
    bank_file.SetChannel(
        EncodeFrequency(
            common::ColumnText(line, kFrequencyFirst, kFrequencyLast)),
        ModeTextToLetter(common::ColumnText(line, kModeFirst, kModeLast)),
        common::ColumnText(line, kDescriptionFirst, kDescriptionLast));
    bank_file.WriteRecord(next_record++);
    // The message also appears when the report ends exactly with the entry that fills the bank;
    // later lines are not read.
    if (++channel_count == kChannelsPerBank) {
      common::PrintText(console, kBankFullMessage, AfterItem::kEndLine);
      return;
    }
  }
  // Goes on from the count the entries reached. A report without entries makes the whole bank
  // empty.
  for (; channel_count < kChannelsPerBank; ++channel_count) {
    bank_file.SetEmptyChannel();
    bank_file.WriteRecord(next_record++);
  }
}

}  // namespace chanload
