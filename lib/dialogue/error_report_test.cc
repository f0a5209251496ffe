#include "dialogue/error_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/output_target.h"
#include "base/run_error.h"
#include "dialogue/console.h"
#include "files/open_files.h"
#include "files/replacement_file.h"
#include "files/text_file.h"
#include "testing/error_kind_of.h"
#include "testing/scoped_temp_dir.h"
#include "testing/scripted_console.h"

namespace common {
namespace {

struct Outcome {
  int status;
  std::string transcript;
  std::string remaining_input;
};

Outcome RunReported(const std::function<void(Console&)>& sequence,
                    std::string_view module = "logtally",
                    bool interactive = false, std::string input = "") {
  ScriptedConsole scripted(std::move(input));
  Console& console = scripted.console();
  const int status =
      RunProgram(module, console, interactive, [&] { sequence(console); });
  return {status, scripted.Transcript(), scripted.RemainingInput()};
}

// The transcript with the location code behind " at address " replaced by
// "hhhh:hhhh" when it is two groups of four upper-case hex digits.
std::string MaskCode(std::string text) {
  const std::string marker = " at address ";
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return text;
  const std::size_t start = at + marker.size();
  const std::string code = text.substr(start, 9);
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    const bool ok =
        i == 4 ? c == ':' : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (!ok) return text;
  }
  if (code.size() != 9) return text;
  return text.replace(start, 9, "hhhh:hhhh");
}

class ErrorReportTest : public ::testing::Test {
 protected:
  // Every way out closes every file: a closed file takes no more bytes.
  void TearDown() override {
    for (const std::unique_ptr<TextFile>& file : kept_) {
      EXPECT_EQ(KindOf([&file] { file->WriteBytes("x"); }),
                ErrorKind::kIllegalFunctionCall);
    }
  }
  // Opens a file that stays open when the main sequence ends, as the
  // program-wide files do.
  TextFile& Keep(const char* name) {
    kept_.push_back(TextFile::Open(name, TextFile::Mode::kWrite));
    return *kept_.back();
  }

  ScopedTempDir dir_;
  std::vector<std::unique_ptr<TextFile>> kept_;
};

TEST_F(ErrorReportTest, ARunErrorIsReportedAndTheFilesStayAsTheyWere) {
  ScopedTempDir::WriteFile("out.txt", "old");
  common::SourceLocation where;
  const Outcome outcome = RunReported([this, &where](Console& console) {
    PrintText(console, "before", AfterItem::kStay);
    Keep("out.txt").WriteBytes("new");
    Keep("new.txt").WriteBytes("new");
    where = common::SourceLocation::current();
    throw RunError(ErrorKind::kFileNotFound, where);
  });
  EXPECT_EQ(outcome.status, kExitError);
  EXPECT_EQ(outcome.transcript,
            "before\nFile not found in module logtally at "
            "address " +
                LocationCode(where) + "\n");
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "old");
  EXPECT_FALSE(std::filesystem::exists("new.txt"));
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
}

TEST_F(ErrorReportTest, TheModuleNameIsPaddedToEight) {
  const Outcome outcome = RunReported(
      [](Console&) { throw RunError(ErrorKind::kBadRecordNumber); }, "chan");
  EXPECT_EQ(MaskCode(outcome.transcript),
            "\nBad record number in module chan     at address hhhh:hhhh\n");
}

TEST_F(ErrorReportTest, ANormalEndClosesEveryFile) {
  const Outcome outcome = RunReported([this](Console& console) {
    PrintText(console, "done", AfterItem::kEndLine);
    PrintText(Keep("out.txt"), "line", AfterItem::kEndLine);
  });
  EXPECT_EQ(outcome.status, kExitOk);
  EXPECT_EQ(outcome.transcript, "done\n");
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "line\r\n");
}

TEST_F(ErrorReportTest, AFailingCloseAtTheEndIsReported) {
  const Outcome outcome = RunReported([this](Console&) {
    Keep("first.txt").WriteBytes("x");
    Keep("out.txt").WriteBytes("after");
    // The new file cannot take its name any more.
    std::filesystem::create_directory("first.txt");
  });
  EXPECT_EQ(outcome.status, kExitError);
  EXPECT_EQ(MaskCode(outcome.transcript),
            "\nPath/File access error in module logtally at address "
            "hhhh:hhhh\n");
  EXPECT_FALSE(std::filesystem::exists("out.txt"))
      << "a run that fails replaces none of its files";
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
}

TEST_F(ErrorReportTest, AtATerminalTheReportWaitsForAKey) {
  const Outcome outcome = RunReported(
      [](Console& console) {
        PrintText(console, "x", AfterItem::kEndLine);
        throw RunError(ErrorKind::kDiskFull);
      },
      "logtally", true, "kz");
  EXPECT_EQ(outcome.status, kExitError);
  EXPECT_EQ(MaskCode(outcome.transcript),
            "x\n\nDisk full in module logtally at address hhhh:hhhh\n"
            "\nHit any key to return to system\n");
  EXPECT_EQ(outcome.remaining_input, "z") << "one key taken";
}

TEST_F(ErrorReportTest, TheWaitEndsWhenTheInputHasEnded) {
  const Outcome outcome =
      RunReported([](Console&) { throw RunError(ErrorKind::kDiskFull); },
                  "logtally", true, "");
  EXPECT_EQ(outcome.status, kExitError);
  EXPECT_NE(outcome.transcript.find("Hit any key to return to system"),
            std::string::npos);
}

TEST_F(ErrorReportTest, NoMemoryLeftIsReported) {
  const Outcome outcome = RunReported([](Console&) { throw std::bad_alloc(); });
  EXPECT_EQ(outcome.status, kExitError);
  EXPECT_EQ(outcome.transcript.find("\nOut of memory in module logtally at "),
            0u)
      << outcome.transcript;
}

TEST_F(ErrorReportTest, ASignalEndsWithItsStatusAndWithoutAReport) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ScopedTempDir::WriteFile("out.txt", "old");
    const Outcome outcome = RunReported(
        [this, signal_number](Console&) {
          Keep("out.txt").WriteBytes("partial");
          throw Interrupted(signal_number);
        },
        "logtally", true, "k");
    EXPECT_EQ(outcome.status, 128 + signal_number);
    EXPECT_EQ(outcome.transcript, "");
    EXPECT_EQ(outcome.remaining_input, "k") << "no wait for a key";
    EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "old");
  }
}

// Ctrl-C: "*Break*" at the cursor (behind the answer at a prompt).
TEST_F(ErrorReportTest, CtrlCAtAPromptEndsWith130AfterTheKey) {
  ScopedTempDir::WriteFile("out.txt", "old");
  const auto typed_ctrl_c = [this](Console& console) {
    Keep("out.txt").WriteBytes("partial");
    PrintText(console, "Name? ab", AfterItem::kStay);
    throw Interrupted(SIGINT, /*at_keyboard=*/true);
  };
  const Outcome at_terminal = RunReported(typed_ctrl_c, "logtally", true, "kz");
  EXPECT_EQ(at_terminal.status, 130);
  EXPECT_EQ(at_terminal.transcript,
            "Name? ab*Break*\nHit any key to return to system\n");
  EXPECT_EQ(at_terminal.remaining_input, "z");
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "old");

  const Outcome redirected = RunReported(typed_ctrl_c, "logtally", false, "kz");
  EXPECT_EQ(redirected.status, 130);
  // The transcript ends with a line end for the shell.
  EXPECT_EQ(redirected.transcript, "Name? ab*Break*\n");
  EXPECT_EQ(redirected.remaining_input, "kz");
}

}  // namespace
}  // namespace common
