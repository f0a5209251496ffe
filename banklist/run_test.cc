/*
 * Runs whole command lines against files in a temporary directory and checks status, standard
 * output and standard error together. The first test goes through the modes and the ways they
 * fail, then makes sure that the files are as they were. The second compares the full text of a
 * difference.
 */
#include "banklist/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/bank_channels.h"
#include "testing/scoped_temp_dir.h"

namespace banklist {
namespace {

using common::ScopedTempDir;
using testing::Channel;
using testing::EmptyRecords;
using testing::WithRecord;

TEST(RunTest, ExitStatusOfEachMode) {
  ScopedTempDir dir;
  // Record 201 is bank 3 channel 1, the only channel in use; 300 records are exactly 12000 bytes.
  const std::string bank =
      WithRecord(EmptyRecords(300), 201, Channel(16247501, 'N', " FIRE"));
  ScopedTempDir::WriteFile("ar3000.frr", bank);
  ScopedTempDir::WriteFile("same.frr", bank);
  ScopedTempDir::WriteFile("ar3000.bak", EmptyRecords(300));
  // One byte more makes 12001, which brings the size warning but leaves the channels the same, so
  // --diff with this file still ends with 0.
  ScopedTempDir::WriteFile("odd.frr", bank + "x");
  std::filesystem::create_directory("folder");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    bool output;        // anything on standard output
    const char* error;  // the start of standard error, "" for nothing
  };
  // Against the empty backup the status is 1, but with bank 4 chosen it is 0, because the one
  // difference lies in bank 3. A difference that finds nothing still writes text. Failed runs must
  // leave standard output empty.
  const Case cases[] = {
      {{}, 0, true, ""},
      {{"-b", "3"}, 0, true, ""},
      {{"--csv"}, 0, true, ""},
      {{"--diff", "same.frr"}, 0, true, ""},
      {{"--diff", "ar3000.bak"}, 1, true, ""},
      {{"--diff", "ar3000.bak", "--bank", "4"}, 0, true, ""},
      {{"odd.frr"}, 0, true, "banklist: odd.frr: size 12001 bytes"},
      {{"--diff", "odd.frr"}, 0, true, "banklist: odd.frr: size 12001 bytes"},
      {{"--help"}, 0, true, ""},
      {{"--version"}, 0, true, ""},
      {{"missing.frr"},
       2,
       false,
       "banklist: missing.frr: No such file or directory\n"},
      {{"--csv", "folder"}, 2, false, "banklist: folder: Is a directory\n"},
      {{"--diff", "missing.bak"},
       2,
       false,
       "banklist: missing.bak: No such file or directory\n"},
      {{"--diff", "same.frr", "missing.frr"},
       2,
       false,
       "banklist: missing.frr: No such file or directory\n"},
      {{"--bank", "0"},
       2,
       false,
       "banklist: invalid bank '0' (banks are 1 to 16)\n"
       "Try 'banklist --help' for more information.\n"},
      {{"--nope"}, 2, false, "banklist: unknown option --nope\n"},
  };
  for (const Case& c : cases) {
    const RunOutput run = RunBanklist(c.arguments);
    const std::string line = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.status, c.status) << line;
    EXPECT_EQ(!run.out.empty(), c.output) << line;
    // Only the start is compared, so a case may leave out what follows, such as the pointer to
    // --help after "--nope".
    EXPECT_EQ(run.err.substr(0, std::string(c.error).size()), c.error) << line;
    // An empty start matches any text, so cases that expect silence need this second check.
    if (*c.error == '\0') {
      EXPECT_EQ(run.err, "") << line;
    }
  }
  // No run changed or made a file.
  EXPECT_EQ(ScopedTempDir::ReadFile("ar3000.frr"), bank);
  EXPECT_FALSE(std::filesystem::exists("missing.frr"));
}

TEST(RunTest, DiffAgainstTheBackupShowsWhatChanged) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("ar3000.bak", EmptyRecords(300));
  // Written in capitals while the run asks for the default ar3000.frr, so the match without regard
  // to case is used here as well.
  ScopedTempDir::WriteFile(
      "AR3000.FRR",
      WithRecord(EmptyRecords(300), 201, Channel(16247501, 'N', " FIRE")));
  const RunOutput run = RunBanklist({"--diff", "ar3000.bak"});
  // The older state stands left of the arrow, whichever order the files have on the command line.
  EXPECT_EQ(run.out,
            "bank 3 channel 1: (empty)  ->    162.47501  NFM   FIRE\n"
            "1 channel differs\n");
}

}  // namespace
}  // namespace banklist
