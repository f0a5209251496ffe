#include "dialogue/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/run_error.h"
#include "dialogue/console.h"
#include "testing/error_kind_of.h"
#include "testing/scoped_temp_dir.h"
#include "testing/screen_row.h"
#include "testing/scripted_console.h"

namespace common {
namespace {

namespace fs = std::filesystem;

std::string Row(Console& console, int row) {
  std::string text = RowText(console.screen(), row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class DirectoryTest : public ::testing::Test {
 protected:
  static void Touch(const std::string& name) {
    ScopedTempDir::WriteFile(name, "");
  }
  // The free-space line: " <digits> Bytes free"; the number is checked to
  // be near what the file system tells (other tests write beside us).
  static void ExpectFreeSpaceLine(const std::string& line) {
    ASSERT_GE(line.size(), 13u);
    EXPECT_EQ(line.front(), ' ');
    EXPECT_EQ(line.substr(line.size() - 11), " Bytes free");
    const std::string digits = line.substr(1, line.size() - 12);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos)
        << line;
    struct statvfs info {};
    ASSERT_EQ(statvfs(".", &info), 0);
    const double expected =
        static_cast<double>(info.f_bavail) * static_cast<double>(info.f_frsize);
    EXPECT_NEAR(std::strtod(digits.c_str(), nullptr), expected,
                expected * 0.01 + 1e8);
  }

  ScopedTempDir dir_;
};

TEST_F(DirectoryTest, FiveMatchesFillOneRowAndAHalf) {
  for (const char* name : {"b.prn", "A.PRN", "night.Prn", "E.PRN", "c.prn",
                           "other.out", ".hidden.prn"}) {
    Touch(name);
  }
  ScriptedConsole scripted("");
  Console& console = scripted.console();
  ShowDirectory(console, "*.PRN");
  EXPECT_EQ(Row(console, 1), fs::current_path().string());
  EXPECT_EQ(RowText(console.screen(), 2),
            "A       .PRN      E       .PRN      b       .prn      c       "
            ".prn      " +
                std::string(8, ' '));
  EXPECT_EQ(Row(console, 3), "night   .Prn");
  ExpectFreeSpaceLine(Row(console, 4));
  EXPECT_EQ(console.screen().row(), 5);
  EXPECT_EQ(console.screen().column(), 1);
}

TEST_F(DirectoryTest, AFullLastRowLeavesAnEmptyLine) {
  for (const char* name : {"a.out", "b.out", "c.out", "d.out"}) Touch(name);
  ScriptedConsole scripted("");
  Console& console = scripted.console();
  ShowDirectory(console, "*.out");
  EXPECT_EQ(Row(console, 2).size(), 66u);
  EXPECT_EQ(Row(console, 3), "");
  ExpectFreeSpaceLine(Row(console, 4));
}

TEST_F(DirectoryTest, EntryForms) {
  ASSERT_EQ(mkdir("LOGS", 0777), 0);
  ASSERT_EQ(mkdir("old.dir", 0777), 0);
  Touch("README");
  Touch("a.b.c");
  Touch("x.");
  ScriptedConsole scripted("");
  Console& console = scripted.console();
  ShowDirectory(console, "*");
  EXPECT_EQ(RowText(console.screen(), 2),
            "LOGS        <DIR> "
            "README            "
            "a.b     .c        "
            "old     .dir<DIR> "
            "        ");
  EXPECT_EQ(Row(console, 3), "x       .");
}

TEST_F(DirectoryTest, ALongNameIsShownWholeAndTheFitTestApplies) {
  Touch("a.txt");
  Touch("b.txt");
  Touch("c.txt");
  Touch("verylongnameindeed.text");
  ScriptedConsole scripted("");
  Console& console = scripted.console();
  ShowDirectory(console, "*.t*");
  EXPECT_EQ(Row(console, 2),
            "a       .txt      b       .txt      c       .txt");
  EXPECT_EQ(Row(console, 3), "verylongnameindeed.text");
}

TEST_F(DirectoryTest, APatternWithADirectory) {
  ASSERT_EQ(mkdir("Logs", 0777), 0);
  Touch("Logs/day.out");
  Touch("top.out");
  ScriptedConsole scripted("");
  Console& console = scripted.console();
  ShowDirectory(console, "LOGS/*.OUT");
  EXPECT_EQ(Row(console, 1), fs::current_path().string());
  EXPECT_EQ(Row(console, 2), "day     .out");
  ShowDirectory(console, "logs/");
  EXPECT_EQ(Row(console, 4), fs::current_path().string());
  EXPECT_EQ(Row(console, 5), "day     .out");
}

// Names on disk are UTF-8; the screen shows code page characters.
TEST_F(DirectoryTest, NamesShowAsTheirCodePageCharacters) {
  ASSERT_EQ(mkdir("Funkh\u00f6rer", 0777), 0);
  fs::current_path("Funkh\u00f6rer");
  Touch("\u00dcbertragung \u00e9.prn");
  Touch("\u00e9.PRN");
  Touch("\u20ac.prn");         // a character the code page lacks
  Touch("CAF\x82.PRN");        // not UTF-8: the byte's own character
  Touch("\u00e9t\u00e9.out");  // no match
  ScriptedConsole scripted("");
  Console& console = scripted.console();
  ShowDirectory(console, "*.PRN");
  const std::string folder = fs::current_path().parent_path().string();
  EXPECT_EQ(Row(console, 1), folder + "/Funkh\x94rer");
  EXPECT_EQ(RowText(console.screen(), 2),
            "CAF\x82    .PRN      "
            "\x9a"
            "bertragung \x82.prn      "
            "\x82       .PRN      "
            "?       .prn         ");
  // "?" stands for one character, however many bytes it takes on disk.
  ScriptedConsole again("");
  ShowDirectory(again.console(), "?.prn");
  EXPECT_EQ(RowText(again.console().screen(), 2).substr(0, 36),
            "\x82       .PRN      ?       .prn      ");
  fs::current_path("..");
}

TEST_F(DirectoryTest, NoMatchShowsTheDirectoryLineThenFileNotFound) {
  Touch("a.out");
  ScriptedConsole scripted("");
  Console& console = scripted.console();
  EXPECT_EQ(KindOf([&] { ShowDirectory(console, "*.prn"); }),
            ErrorKind::kFileNotFound);
  EXPECT_EQ(Row(console, 1), fs::current_path().string());
  EXPECT_EQ(Row(console, 2), "");
  EXPECT_EQ(KindOf([&] { ShowDirectory(console, "nodir/*.prn"); }),
            ErrorKind::kFileNotFound);
}

TEST_F(DirectoryTest, FileExists) {
  Touch("night.prn");
  Touch("readonly.txt");
  ASSERT_EQ(chmod("readonly.txt", 0444), 0);
  ASSERT_EQ(mkdir("sub.prn", 0777), 0);
  EXPECT_TRUE(FileExists("night.prn"));
  EXPECT_TRUE(FileExists("NIGHT.PRN"));
  EXPECT_TRUE(FileExists("readonly.txt"));
  EXPECT_FALSE(FileExists("sub.prn"));
  EXPECT_FALSE(FileExists("missing.prn"));
  EXPECT_FALSE(FileExists("nodir/night.prn"));
  EXPECT_FALSE(FileExists("night+.prn"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("/dev/null"));
  if (geteuid() != 0) {
    Touch("locked.txt");
    ASSERT_EQ(chmod("locked.txt", 0), 0);
    EXPECT_FALSE(FileExists("locked.txt"));
  }
}

TEST_F(DirectoryTest, DeleteFileTakesOneRegularFile) {
  for (const char* name : {"c.txt", "temp$$$.aor"}) Touch(name);
  DeleteFile("TEMP$$$.AOR");
  EXPECT_FALSE(fs::exists("temp$$$.aor"));
  EXPECT_TRUE(fs::exists("c.txt"));
}

TEST_F(DirectoryTest, DeleteFileFailures) {
  Touch("c.txt");
  ASSERT_EQ(mkdir("sub", 0777), 0);
  EXPECT_EQ(KindOf([] { DeleteFile("missing.txt"); }),
            ErrorKind::kFileNotFound);
  EXPECT_EQ(KindOf([] { DeleteFile("sub"); }), ErrorKind::kFileNotFound);
  EXPECT_TRUE(fs::is_directory("sub"));
  EXPECT_EQ(KindOf([] { DeleteFile("nodir/x.txt"); }),
            ErrorKind::kPathNotFound);
  EXPECT_EQ(KindOf([] { DeleteFile("a|b"); }), ErrorKind::kBadFileName);
  if (geteuid() != 0) {
    Touch("sub/kept.txt");
    ASSERT_EQ(chmod("sub", 0555), 0);
    EXPECT_EQ(KindOf([] { DeleteFile("sub/kept.txt"); }),
              ErrorKind::kPathFileAccessError);
    chmod("sub", 0755);
  }
}

}  // namespace
}  // namespace common
