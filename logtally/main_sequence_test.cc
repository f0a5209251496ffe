/*
 * Drives whole runs from scripted input and checks the exit status, the transcript, screen row 23
 * and the files left behind. An input string follows the order of the dialogue: listing name,
 * report name, a key for the exclusion question if it is asked, squelch, hits, and a key for the
 * add question if it is asked. Name answers and numbers end in a line feed, single keys do not.
 * File names are relative, so the tests rely on ScopedTempDir making its folder the current one.
 * Name completion and failing runs have tables of cases of their own.
 */
#include "logtally/main_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialogue/error_report.h"
#include "logtally/center_text.h"
#include "testing/export_listing.h"
#include "testing/scoped_temp_dir.h"
#include "testing/screen_row.h"
#include "testing/scripted_console.h"

namespace logtally {
namespace {

using common::ScopedTempDir;
namespace fs = std::filesystem;

// What a run leaves to check; row23 is the screen row where the summary stands.
struct Outcome {
  int status;
  std::string transcript;
  std::string row23;
};

class LogtallyRunTest : public ::testing::Test {
 protected:
  // Goes through RunProgram, so a failure comes back as a status and a message in the transcript.
  // Each call has a new console, but the files stay in the folder from one call to the next within
  // a test.
  Outcome Run(const std::string& input) {
    common::ScriptedConsole scripted(input);
    common::Console& console = scripted.console();
    const int status = common::RunProgram(kModuleName, console, false,
                                          [&console] { RunLogtally(console); });
    return {status, scripted.Transcript(), RowText(console.screen(), 23)};
  }
  static void WriteListing(const std::string& name, int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
      // The frequencies cycle through 145.5, 146.5 and 147.5, so 7 lines give 3, 2 and 2 hits.
      text += ListingLine("14" + std::to_string(5 + i % 3) + ".50000") + "\r\n";
    }
    ScopedTempDir::WriteFile(name, text);
  }

  ScopedTempDir dir_;
};

TEST(NameCompletionTest, ListingAndReportNames) {
  struct Case {
    const char* answer;
    const char* listing;
    const char* report;
  };
  // The last case shows that only ASCII letters are upper-cased: the \xe9 bytes pass unchanged.
  const Case cases[] = {
      {"log", "LOG.PRN", "LOG.OUT"},
      {"log.prn", "LOG.PRN", "LOG.PRN.OUT"},
      {"logprn", "LOGPRN", "LOGPRN.OUT"},
      {"log.txt", "LOG.TXT.PRN", "LOG.TXT.OUT"},
      {"rep.out", "REP.OUT.PRN", "REP.OUT"},
      {"repout", "REPOUT.PRN", "REPOUT.OUT"},
      {"\xe9t\xe9", "\xe9T\xe9.PRN", "\xe9T\xe9.OUT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListingFileName(c.answer), c.listing) << c.answer;
    EXPECT_EQ(ReportNameEndingInDotOut(c.answer), c.report) << c.answer;
  }
}

TEST_F(LogtallyRunTest, WholeRunWritesTheReportAndTheSummary) {
  WriteListing("LOG.PRN", 7);
  ScopedTempDir::WriteFile("temp$$$.aor", "left over from a broken run");
  // The two empty lines leave both minimums at 0, so no key is needed at the end.
  const Outcome outcome = Run("log\nrep\n\n\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_FALSE(fs::exists("temp$$$.aor"));
  const std::string report = ScopedTempDir::ReadFile("REP.OUT");
  EXPECT_EQ(report.size(), 72u + 3 * 74u);
  const std::string summary = " 7 input lines, 3 output lines in file REP.OUT";
  EXPECT_EQ(
      outcome.row23,
      CenterText(summary) + std::string(80 - CenterText(summary).size(), ' '));
  EXPECT_NE(outcome.transcript.find(
                "AR3000 export file (*.PRN) to (*.OUT) file processor. V1.0"),
            std::string::npos);
  EXPECT_NE(outcome.transcript.find("Processing line  7 "), std::string::npos);
  // Without exclude.aor neither question is asked.
  EXPECT_EQ(outcome.transcript.find("Use excluded"), std::string::npos);
  EXPECT_EQ(outcome.transcript.find("Do you wish"), std::string::npos);
}

TEST_F(LogtallyRunTest, EmptyAnswerEndsAtOnceWithoutWriting) {
  WriteListing("LOG.PRN", 3);
  // Nothing, or blanks alone, at the listing prompt, then nothing at the report prompt.
  for (const char* input : {"\n", "   \n", "log\n\n"}) {
    const Outcome outcome = Run(input);
    EXPECT_EQ(outcome.status, 0) << input;
    EXPECT_EQ(outcome.transcript.find("input lines"), std::string::npos);
  }
  // Only LOG.PRN remains: no report, work file or lock file.
  EXPECT_EQ(
      std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(LogtallyRunTest, MissingListingAsksAgainWithoutAMessage) {
  WriteListing("LOG.PRN", 1);
  const Outcome outcome = Run("nosuch\nlog\nrep\n\n\n");
  EXPECT_EQ(outcome.status, 0);
  const std::string prompt = "File to sort (@ for directory, blank to end) ? ";
  const std::size_t first = outcome.transcript.find(prompt + "nosuch\n");
  ASSERT_NE(first, std::string::npos) << outcome.transcript;
  // The 7 skips "nosuch" and its line feed; the prompt must come again right there, with no
  // message between.
  EXPECT_EQ(outcome.transcript.compare(first + prompt.size() + 7, prompt.size(),
                                       prompt),
            0)
      << outcome.transcript;
}

TEST_F(LogtallyRunTest, DirectoryListingThenThePromptOnTheSameLine) {
  WriteListing("LOG.PRN", 1);
  // Blanks around the @ are ignored. The x is the key that ends the directory display, and "log"
  // answers the next prompt.
  const Outcome outcome = Run(" @ \nxlog\nrep\n\n\n");
  EXPECT_EQ(outcome.status, 0);
  // The 19 characters of the key message are centered behind 30 blanks and end at column 49. The
  // first 31 characters of the prompt fill the row to 80, so it breaks after "directory, ".
  const std::string after_key = std::string(30, ' ') +
                                "Any key to continue"
                                "File to sort (@ for directory, \n"
                                "blank to end) ? log\n";
  EXPECT_NE(outcome.transcript.find(after_key), std::string::npos)
      << outcome.transcript;
  EXPECT_NE(outcome.transcript.find("LOG     .PRN      "), std::string::npos);
  EXPECT_NE(outcome.transcript.find("Bytes free"), std::string::npos);
}

TEST_F(LogtallyRunTest, OptionQuestionsAndScriptedKeys) {
  WriteListing("TEST.PRN", 4);
  ScopedTempDir::WriteFile("exclude.aor", "145.5\r\n");
  // y answers the one-key question; the next answer starts right behind it.
  const Outcome outcome = Run("test\nrep\ny5\n\nn");
  EXPECT_EQ(outcome.status, 0) << outcome.transcript;
  EXPECT_NE(outcome.transcript.find("Use excluded frequencies file ?"),
            std::string::npos);
  EXPECT_NE(outcome.transcript.find("Minimum Squelch setting (blank to "
                                    "ignore) ? 5\n"),
            std::string::npos)
      << outcome.transcript;
  EXPECT_NE(outcome.transcript.find("Do you wish to add the thrown away "
                                    "freqs. to the EXCLUDE file ?"),
            std::string::npos);
  // 145.5 is excluded; the other two entries have squelch 5.
  const std::string report = ScopedTempDir::ReadFile("REP.OUT");
  EXPECT_EQ(report.find("145.50000"), std::string::npos);
  EXPECT_EQ(report.size(), 72u + 2 * 74u);
  EXPECT_EQ(ScopedTempDir::ReadFile("exclude.aor"), "145.5\r\n");
}

TEST_F(LogtallyRunTest, ThrownAwayFrequenciesAreSavedWhenAsked) {
  WriteListing("LOG.PRN", 4);  // 145.5 twice, 146.5 and 147.5 once
  // No exclude.aor exists yet, so only the add question takes a key. With a minimum of 2 hits,
  // 145.5 alone is reported.
  const Outcome outcome = Run("log\nrep\n\n2\ny");
  EXPECT_EQ(outcome.status, 0);
  // Saved without the trailing zeros of the listing's 146.50000.
  EXPECT_EQ(ScopedTempDir::ReadFile("exclude.aor"), "146.5\r\n147.5\r\n");
  EXPECT_NE(outcome.row23.find(" 4 input lines, 1 output lines in file "
                               "REP.OUT"),
            std::string::npos);
}

TEST_F(LogtallyRunTest, BadNumbersAreAskedAgain) {
  WriteListing("LOG.PRN", 1);
  // abc and 40000, which is above the 16-bit limit of 32767, are refused and asked again; -5 is
  // accepted. The x answers the add question with no.
  const Outcome outcome = Run("log\nrep\nabc\n40000\n-5\n\nx");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.transcript.find("Redo from start"), std::string::npos);
  EXPECT_NE(outcome.transcript.find("Overflow"), std::string::npos);
  // A negative minimum still asks the question but filters nothing.
  EXPECT_NE(outcome.transcript.find("Do you wish"), std::string::npos);
  EXPECT_EQ(ScopedTempDir::ReadFile("REP.OUT").size(), 72u + 74u);
}

TEST_F(LogtallyRunTest, LongReportNameStillEndsNormally) {
  WriteListing("LOG.PRN", 2);
  // With .OUT the name has 64 characters, which makes the summary 103 long, more than one
  // 80-column row.
  const std::string name(60, 'R');
  const Outcome outcome = Run("log\n" + name + "\n\n\n");
  EXPECT_EQ(outcome.status, 0) << outcome.transcript;
  EXPECT_TRUE(fs::exists(name + ".OUT"));
  EXPECT_FALSE(fs::exists("temp$$$.aor"));
  EXPECT_EQ(outcome.row23.substr(0, 30), " 2 input lines, 2 output lines");
}

TEST(LogtallyErrorTest, FailuresEndInTheErrorReport) {
  struct Case {
    const char* name;
    bool listing;
    const char* directory;
    const char* input;
    const char* message;
  };
  // The failures come from different steps: the directory display, the opening of the report, and
  // the squelch prompt that finds no more input.
  const Case cases[] = {
      {"no *.prn to list", false, nullptr, "@\n", "File not found"},
      {"report is a directory", true, "REP.OUT", "log\nrep\n\n\n",
       "Path/File access error"},
      {"input ends early", true, nullptr, "log\nrep\n",
       "Input past end of file"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the REP.OUT directory out of the next one.
    ScopedTempDir dir;
    if (c.listing) ScopedTempDir::WriteFile("LOG.PRN", ListingLine("145.5"));
    if (c.directory != nullptr) fs::create_directory(c.directory);
    common::ScriptedConsole scripted(c.input);
    common::Console& console = scripted.console();
    const int status = common::RunProgram(kModuleName, console, false,
                                          [&console] { RunLogtally(console); });
    EXPECT_EQ(status, 1) << c.name;
    // The leading line feed checks that the message starts a line of its own; the address after it
    // is left open.
    EXPECT_NE(scripted.Transcript().find(std::string("\n") + c.message +
                                         " in module logtally at address "),
              std::string::npos)
        << c.name << scripted.Transcript();
  }
}

}  // namespace
}  // namespace logtally
