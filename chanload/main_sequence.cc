/*
 * Asks for a bank number and a report name, then turns the report's entry lines into the hundred
 * channel records of that bank. RunChanload sets the order: the bank file is found and prepared
 * first, the two questions follow, the report is opened, and FillBank runs inside
 * common::RewriteBankFile, which commits after it returns. The two functions that judge the
 * answers use no console, so they can be tested alone.
 */
#include "chanload/main_sequence.h"

#include <cmath>

#include "base/number_text.h"
#include "base/output_target.h"
#include "base/text_utils.h"
#include "dialogue/directory.h"
#include "dialogue/program_main.h"
#include "files/text_file.h"
#include "formats/bank_file.h"
#include "formats/bank_record.h"
#include "formats/report_line.h"

namespace chanload {
namespace {

using common::AfterItem;
using common::kChannelsPerBank;

constexpr char kBankPrompt[] = "Bank # to save to: (1 - 16, Q to quit)";
constexpr char kFilePrompt[] =
    "Filename to store (*.OUT  use @ for directory) ";
constexpr char kDirectoryPattern[] = "*.out";
constexpr char kBankFullMessage[] = "Bank full, exiting program";

// Zero can stand for quitting because JudgeBankAnswer gives kBank only for whole numbers from 1 to
// 16. An empty answer carries no message and just brings the prompt again.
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
    const std::string answer = console.AskText(kFilePrompt);
    if (answer != "@") return ReportNameEndingInOut(answer);
    common::ShowDirectory(console, kDirectoryPattern);
  }
}

// Writes the report's entries, then empty channels to the end of the bank.
void FillBank(common::Console& console, common::TextFile& report,
              common::BankFile& bank_file, int bank) {
  // Records are numbered through the whole file from 1, so bank 3 starts at record 201 and its
  // last channel is record 300.
  int32_t next_record = common::RecordNumber(bank, 1);
  int channel_count = 0;
  while (!report.AtEnd()) {
    const std::string line = report.ReadLine();
    if (!common::IsEntryLine(line)) continue;
    bank_file.WriteChannel(
        next_record++,
        common::ChannelRecord(
            common::EncodeFrequency(
                common::ColumnText(line, common::kEntryFrequencyColumns)),
            common::ModeLetter(
                common::ColumnText(line, common::kEntryModeColumns)),
            common::ColumnText(line, common::kEntryDescriptionColumns)));
    // Counted right after the write, so a report of exactly 100 entries also shows the message;
    // with 150 the last 50 are never read.
    if (++channel_count == kChannelsPerBank) {
      common::PrintText(console, kBankFullMessage, AfterItem::kEndLine);
      return;
    }
  }
  for (; channel_count < kChannelsPerBank; ++channel_count) {
    bank_file.WriteChannel(next_record++, common::EmptyChannelRecord());
  }
}

}  // namespace

std::string ReportNameEndingInOut(std::string_view answer) {
  std::string name = common::UpperCase(answer);
  // The point is not looked for: XOUT stays as it is, while A.TXT becomes A.TXT.out.
  if (!name.ends_with("OUT")) name += ".out";
  return name;
}

BankAnswer JudgeBankAnswer(std::string_view answer) {
  const std::string upper = common::UpperCase(answer);
  if (upper.empty()) return {BankAnswer::Action::kAskAgain, 0, ""};
  // Tested before the number is parsed, so Q7 quits as well.
  if (upper[0] == 'Q') return {BankAnswer::Action::kQuit, 0, ""};
  const double number = common::ParseNumber(upper);
  // Comes before the test for whole numbers, so 16.5 gets this message and not "Illegal bank".
  if (number > common::kBanks) {
    return {BankAnswer::Action::kAskAgain, 0, "You can only use banks 1 - 16"};
  }
  // Below 1, and also a fraction such as 2.5: the file holds whole banks.
  if (number < 1 || number != std::floor(number)) {
    return {BankAnswer::Action::kAskAgain, 0, "Illegal bank"};
  }
  return {BankAnswer::Action::kBank, static_cast<int>(number), ""};
}

void RunChanload(common::Console& console) {
  common::ShowBanner(
      console, "AR3000 *.OUT file to bank file processor. V1.0",
      "Stores the entries of a report as the channels of one bank.");
  // The bank file whatever the case of its name, found once for the run.
  const std::string bank_path = common::FindBankFile();
  // Done before the first question, so a run that quits still leaves an empty bank file where
  // there was none.
  common::PrepareBankFile(bank_path);
  const int bank = AskBank(console);
  if (bank == 0) return;
  const std::string report_name = AskReportName(console);
  auto report =
      common::TextFile::Open(report_name, common::TextFile::Mode::kRead);
  // The bank file changes whole or not at all: an error in the middle of
  // the report leaves every bank as it was.
  common::RewriteBankFile(
      bank_path,
      [&](common::BankFile& bank_file) {
        FillBank(console, *report, bank_file, bank);
        report->Close();
      },
      [&console] { console.FinishChecked(); });
}

}  // namespace chanload
