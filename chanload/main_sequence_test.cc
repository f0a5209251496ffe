/*
 * Checks the two answer functions directly and whole runs of RunChanload through a scripted
 * console. A run test makes a ScopedTempDir, feeds the typed answers as one string, and compares
 * the status, the transcript or the bytes of the bank file with what it expects. File names are
 * relative, so the directory has to exist before the run starts. Expected records follow a layout
 * of 40 bytes: four for the frequency, three letters, eight further bytes and 25 of description.
 */
#include "chanload/main_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/error_report.h"
#include "formats/bank_file.h"
#include "testing/scoped_temp_dir.h"
#include "testing/scripted_console.h"

namespace chanload {
namespace {

using common::EncodeFrequency;
using common::kBankBackupName;
using common::kBankFileName;
using common::ScopedTempDir;
namespace fs = std::filesystem;

constexpr char kHeader[] =
    "Frequency      Hits  Sql    Mode          Description             "
    "Date\r\n";

// A report data line as logtally writes it.
std::string ReportLine(std::string_view frequency, std::string_view mode,
                       std::string_view description) {
  std::string line(72, ' ');
  std::string field(frequency);
  field.resize(10, ' ');
  // A frequency shorter than ten characters starts in column 2, a full one in column 1. So
  // "100.50000" has its point in column 5, and "27.18500" in column 4.
  line.replace(field.back() == ' ' ? 1 : 0, 10, field);
  line.replace(15, 3, "  7");
  line.replace(22, 2, " 5");
  // The mode has to be three characters long, as in " AM"; another length would shift the columns
  // after it.
  line.replace(28, 3, mode);
  std::string text(description);
  text.resize(25, ' ');
  // The text starts in column 34 while the program reads 25 columns from column 33, so the stored
  // description begins with a blank and loses the 25th character of the text.
  line.replace(33, 25, text);
  line.replace(64, 8, "06/14/91");
  return line + "\r\n";
}

// The frequencies run upward from 100.50000 and the descriptions from CHANNEL 1, so each stored
// record shows which entry it came from. Up to 900 entries keep three digits before the point and
// with them the point in column 5.
std::string Report(int entries) {
  std::string report = kHeader;
  for (int i = 0; i < entries; ++i) {
    report += ReportLine(std::to_string(100 + i) + ".50000", "NFM",
                         "CHANNEL " + std::to_string(i + 1));
  }
  return report;
}

struct Outcome {
  int status;
  std::string transcript;
};

// An error thrown in the run comes back as a status and a text in the transcript, through
// RunProgram, and does not leave this function.
Outcome RunChanloadWith(const std::string& input) {
  common::ScriptedConsole scripted(input);
  common::Console& console = scripted.console();
  const int status = common::RunProgram(kModuleName, console, false,
                                        [&console] { RunChanload(console); });
  return {status, scripted.Transcript()};
}

// Records count from 1 here: record 201, the first of bank 3, starts at byte 8000.
std::string Record(const std::string& bytes, int record) {
  return bytes.substr(static_cast<std::size_t>(record - 1) * 40, 40);
}

const std::string kEmptyChannel = std::string(4, '\0') + std::string(36, ' ');

TEST(ReportNameTest, CompletesWithLowerCaseOut) {
  struct Case {
    const char* answer;
    const char* name;
  };
  const Case cases[] = {{"report", "REPORT.out"},
                        {"report.out", "REPORT.OUT"},
                        {"xout", "XOUT"},
                        {"a.txt", "A.TXT.out"},
                        {"", ".out"},
                        {"ou", "OU.out"}};
  for (const Case& c : cases)
    EXPECT_EQ(ReportNameEndingInOut(c.answer), c.name);
}

TEST(BankAnswerTest, JudgesEveryKindOfAnswer) {
  using Action = BankAnswer::Action;
  struct Case {
    const char* answer;
    Action action;
    int bank;
    const char* message;
  };
  // 3X is read up to the letter, the blank in "1 6" is skipped, and text with no number is refused
  // as a value below 1.
  const Case cases[] = {
      {"q", Action::kQuit, 0, ""},
      {"quit", Action::kQuit, 0, ""},
      {"Q7", Action::kQuit, 0, ""},
      {"", Action::kAskAgain, 0, ""},
      {"17", Action::kAskAgain, 0, "You can only use banks 1 - 16"},
      {"0", Action::kAskAgain, 0, "Illegal bank"},
      {"-3", Action::kAskAgain, 0, "Illegal bank"},
      {"abc", Action::kAskAgain, 0, "Illegal bank"},
      {"2.5", Action::kAskAgain, 0, "Illegal bank"},
      {"16.5", Action::kAskAgain, 0, "You can only use banks 1 - 16"},
      {"3X", Action::kBank, 3, ""},
      {"1 6", Action::kBank, 16, ""},
      {"2.0", Action::kBank, 2, ""},
      {"1", Action::kBank, 1, ""},
  };
  for (const Case& c : cases) {
    const BankAnswer judged = JudgeBankAnswer(c.answer);
    EXPECT_EQ(judged.action, c.action) << c.answer;
    EXPECT_EQ(judged.bank, c.bank) << c.answer;
    EXPECT_EQ(judged.message, c.message) << c.answer;
  }
}

TEST(ChanloadRunTest, QuitLeavesTheBankFileAsItWas) {
  ScopedTempDir dir;
  // The first run creates the missing bank file and the second finds it already there; it has to
  // be empty after both.
  for (const char* input : {"q\n", "Quit\n"}) {
    const Outcome outcome = RunChanloadWith(input);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(fs::exists(kBankFileName));
    EXPECT_EQ(fs::file_size(kBankFileName), 0u);
  }
  ScopedTempDir::WriteFile(kBankFileName, std::string(64000, 'x'));
  RunChanloadWith("q\n");
  EXPECT_EQ(ScopedTempDir::ReadFile(kBankFileName), std::string(64000, 'x'));
}

TEST(ChanloadRunTest, FillsTheBankAndTheRestWithEmptyChannels) {
  struct Case {
    int entries;
    int filled;
    bool full;
  };
  const Case cases[] = {
      {0, 0, false}, {37, 37, false}, {100, 100, true}, {150, 100, true}};
  for (const Case& c : cases) {
    ScopedTempDir dir;
    ScopedTempDir::WriteFile("LOG.OUT", Report(c.entries));
    // The empty answer and 17 are asked again, 3 is taken, and "log" becomes LOG.out, which has to
    // open the file LOG.OUT in spite of the case.
    const Outcome outcome = RunChanloadWith("\n17\n3\nlog\n");
    EXPECT_EQ(outcome.status, 0) << outcome.transcript;
    EXPECT_EQ(outcome.transcript.find("Bank full, exiting program") !=
                  std::string::npos,
              c.full)
        << c.entries;
    const std::string bytes = ScopedTempDir::ReadFile(kBankFileName);
    // The file started out missing, so it ends with bank 3: 3 times 4000 bytes, the two banks
    // before it filled with zero bytes.
    ASSERT_EQ(bytes.size(), 12000u) << c.entries;
    EXPECT_EQ(bytes.substr(0, 8000), std::string(8000, '\0'));
    for (int channel = 1; channel <= 100; ++channel) {
      const std::string record = Record(bytes, 200 + channel);
      if (channel <= c.filled) {
        const int32_t stored =
            EncodeFrequency(std::to_string(100 + channel - 1) + ".50000");
        std::string expected(reinterpret_cast<const char*>(&stored), 4);
        std::string description = " CHANNEL " + std::to_string(channel);
        description.resize(25, ' ');
        // Mode letter N, the two letters N after it, then eight zero bytes; with the 4 and the 25
        // around them this makes 40.
        expected += "NNN" + std::string(8, '\0') + description;
        ASSERT_EQ(record, expected) << c.entries << " channel " << channel;
      } else {
        ASSERT_EQ(record, kEmptyChannel) << c.entries << " channel " << channel;
      }
    }
  }
}

TEST(ChanloadRunTest, WritesOnlyTheChosenBank) {
  ScopedTempDir dir;
  std::string full(64000, '\x55');
  ScopedTempDir::WriteFile(kBankFileName, full);
  ScopedTempDir::WriteFile("LOG.OUT", Report(1));
  EXPECT_EQ(RunChanloadWith("2\nlog.out\n").status, 0);
  const std::string bytes = ScopedTempDir::ReadFile(kBankFileName);
  ASSERT_EQ(bytes.size(), 64000u);
  // Bank 2 takes bytes 4000 to 7999, records 101 to 200.
  EXPECT_EQ(bytes.substr(0, 4000), full.substr(0, 4000));
  EXPECT_EQ(bytes.substr(8000), full.substr(8000));
  EXPECT_EQ(Record(bytes, 101).substr(4, 11),
            std::string("NNN") + std::string(8, '\0'));
  EXPECT_EQ(Record(bytes, 200), kEmptyChannel);
}

// Every line whose frequency columns hold a number with a point becomes a
// channel, wherever the point stands; a point in column 5 makes one of any
// line; the header and blank lines make none.
TEST(ChanloadRunTest, TakesEveryLineWithAPointedFrequency) {
  ScopedTempDir dir;
  std::string report = kHeader;
  report += "\r\n";
  report += ReportLine("0.5000000", "NFM", "POINT IN COLUMN 3");
  report += ReportLine("27.18500", " AM", "POINT IN COLUMN 4");
  report += ReportLine("1240.5000", "USB", "POINT IN COLUMN 6");
  report += "1234.\r\n";  // five characters, the fifth a point
  // The fifth character alone makes this an entry; text that is no number is stored as frequency
  // 0. DESC stands in column 33, so no blank comes before it.
  report += "abcd.efghij                 NFM DESC\r\n";
  // The point is in column 4 and the ten columns are no number because of the CB, so the line is
  // passed over and record 6 stays an empty channel.
  report += " 27.185 CB                  NFM NOT A NUMBER\r\n";
  ScopedTempDir::WriteFile("LOG.OUT", report);
  EXPECT_EQ(RunChanloadWith("1\nlog\n").status, 0);
  const std::string bytes = ScopedTempDir::ReadFile(kBankFileName);
  // Units are hundred-thousandths of the number in the report: 27.18500 becomes 2718500.
  auto channel = [](int32_t units, std::string_view flags,
                    std::string_view description) {
    std::string text(description);
    text.resize(25, ' ');
    return std::string(reinterpret_cast<const char*>(&units), 4) +
           std::string(flags) + std::string(8, '\0') + text;
  };
  EXPECT_EQ(Record(bytes, 1), channel(50000, "NNN", " POINT IN COLUMN 3"));
  EXPECT_EQ(Record(bytes, 2), channel(2718500, "ANN", " POINT IN COLUMN 4"));
  EXPECT_EQ(Record(bytes, 3), channel(124050000, "UNN", " POINT IN COLUMN 6"));
  EXPECT_EQ(Record(bytes, 4), channel(123400000, " NN", ""));
  EXPECT_EQ(Record(bytes, 5), channel(0, "NNN", "DESC"));
  EXPECT_EQ(Record(bytes, 6), kEmptyChannel);
}

// The bank file is found whatever the case of its name, replaced there and
// kept as ar3000.bak beside it; of two names that differ only in case the
// exact lower-case one wins, else the first in byte order.
TEST(ChanloadRunTest, UpdatesTheBankFileWhateverTheCaseOfItsName) {
  struct Case {
    std::vector<std::string> names;
    std::string chosen;
  };
  // Upper-case letters come before lower-case ones in byte order, so in the last case AR3000.FRR
  // beats Ar3000.frr at the second letter and ar3000.FRR at the first.
  const Case cases[] = {
      {{"AR3000.FRR"}, "AR3000.FRR"},
      {{"Ar3000.Frr"}, "Ar3000.Frr"},
      {{"AR3000.FRR", "ar3000.frr"}, "ar3000.frr"},
      {{"ar3000.FRR", "Ar3000.frr", "AR3000.FRR"}, "AR3000.FRR"}};
  for (const Case& c : cases) {
    ScopedTempDir dir;
    const std::string old_banks(64000, '\x55');
    for (const std::string& name : c.names) {
      ScopedTempDir::WriteFile(name, old_banks);
    }
    ScopedTempDir::WriteFile("LOG.OUT", Report(1));
    ASSERT_EQ(RunChanloadWith("2\nlog\n").status, 0) << c.chosen;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = c.names;
    // Beyond the names that were there only the report and the backup may appear, so a temporary
    // left behind fails the comparison as well.
    expected.push_back("LOG.OUT");
    expected.push_back(kBankBackupName);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << c.chosen;
    EXPECT_EQ(ScopedTempDir::ReadFile(kBankBackupName), old_banks);
    for (const std::string& name : c.names) {
      const std::string bytes = ScopedTempDir::ReadFile(name);
      ASSERT_EQ(bytes.size(), 64000u) << name;
      EXPECT_EQ(bytes.substr(4000, 4000) != old_banks.substr(4000, 4000),
                name == c.chosen)
          << name;
    }
    EXPECT_EQ(common::FindBankFile(), c.chosen);
  }
}

TEST(ChanloadRunTest, MissingReportEndsInTheErrorReport) {
  ScopedTempDir dir;
  const Outcome outcome = RunChanloadWith("5\nnosuch\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.transcript.find("File not found in module chanload at "
                                    "address "),
            std::string::npos);
  // The report is opened before the bank file is rewritten, so what is left is the empty file made
  // at the start.
  EXPECT_EQ(fs::file_size(kBankFileName), 0u);
}

TEST(ChanloadRunTest, MessagesAndTheDirectoryListing) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("log.out", Report(2));
  const Outcome outcome = RunChanloadWith("17\n0\n16\n@\nLOG\n");
  EXPECT_EQ(outcome.status, 0) << outcome.transcript;
  const std::string& t = outcome.transcript;
  EXPECT_NE(t.find("AR3000 *.OUT file to bank file processor. V1.0"),
            std::string::npos);
  EXPECT_NE(t.find("Bank # to save to: (1 - 16, Q to quit)? 17\n"
                   "You can only use banks 1 - 16\n"
                   "Bank # to save to: (1 - 16, Q to quit)? 0\n"
                   "Illegal bank\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("log     .out      "), std::string::npos) << t;
  EXPECT_NE(t.find("Filename to store (*.OUT  use @ for directory) ? LOG\n"),
            std::string::npos);
  // Bank 16 is the last one, so writing it alone brings the new file to its full length.
  EXPECT_EQ(fs::file_size(kBankFileName), 64000u);
}

}  // namespace
}  // namespace chanload
