/*
 * Checks how a typed or command line name is judged, resolved to a path on disk and matched by a
 * pattern, and which error kind a failed open gets. The resolving tests fill a temporary folder,
 * the current directory while it lives, and run a table of names against it. A file added to one
 * of them can therefore change what its other rows resolve to.
 */
#include "files/file_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <string>

#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

TEST(IsBadFileNameTest, ForbiddenBytesAndLengths) {
  // Bytes above 127 must pass: IsBadFileName compares them as unsigned, since as signed chars they
  // would count as below 32.
  for (const char* good :
       {"LOG.PRN", "temp$$$.aor", "a b", "dir/sub/x.out", "/tmp", "\xe9t\xe9",
        "a-b_c~!@#$%^&()'{}.x", "*.PRN", "?.OUT"}) {
    EXPECT_FALSE(IsBadFileName(good)) << good;
  }
  for (const char* bad :
       {"", "a\"b", "a+b", "a,b", "C:X", "a;b", "a<b", "a=b", "a>b", "a[b",
        "a]b", "a|b", "a\tb", "a\x1f", "a\nb"}) {
    EXPECT_TRUE(IsBadFileName(bad)) << bad;
  }
  // The explicit length keeps the zero byte inside the name; from a plain literal the string would
  // end at "a", a good name.
  EXPECT_TRUE(IsBadFileName(std::string("a\0b", 3)));
  EXPECT_FALSE(IsBadFileName(std::string(NAME_MAX, 'x')));
  EXPECT_TRUE(IsBadFileName(std::string(NAME_MAX + 1, 'x')));
  EXPECT_FALSE(IsBadFileName("d/" + std::string(NAME_MAX, 'x')));
  // Components of seven bytes stay clear of NAME_MAX, so the total length alone is refused; a size
  // equal to PATH_MAX is already too long.
  std::string long_path;
  while (long_path.size() < PATH_MAX) long_path += "abcdefg/";
  EXPECT_TRUE(IsBadFileName(long_path));
  try {
    CheckFileName("a+b", common::SourceLocation::current());
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kBadFileName);
  }
  CheckFileName("ok.txt", common::SourceLocation::current());
}

TEST(ResolveNameTest, ExactMatchElseFirstCaseInsensitiveMatch) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("night.prn", "");
  // The three spellings need a file system that tells case apart. BOTH.TXT is first in byte order,
  // as capitals sort before small letters, in whatever order readdir lists them.
  ScopedTempDir::WriteFile("Both.txt", "");
  ScopedTempDir::WriteFile("bOTH.txt", "");
  ScopedTempDir::WriteFile("BOTH.TXT", "");
  ASSERT_EQ(mkdir("Logs", 0777), 0);
  ScopedTempDir::WriteFile("Logs/Day.Out", "");
  // Components are resolved from the left until one has no match, and the rest is kept:
  // logs/NEW.OUT finds Logs and keeps NEW.OUT, while NEW/DAY.OUT stops at once. Empty components
  // are copied, so a doubled or trailing slash survives.
  const std::pair<const char*, const char*> cases[] = {
      {"NIGHT.PRN", "night.prn"},
      {"night.prn", "night.prn"},
      {"bOTH.txt", "bOTH.txt"},  // exact wins
      {"both.txt", "BOTH.TXT"},  // else the first in byte order
      {"LOGS/DAY.OUT", "Logs/Day.Out"},
      {"./logs/day.out", "./Logs/Day.Out"},
      {"logs/NEW.OUT", "Logs/NEW.OUT"},  // a new file keeps its built name
      {"NEW/DAY.OUT", "NEW/DAY.OUT"},
      {"logs/", "Logs/"},
      {"logs//day.out", "Logs//Day.Out"},
      {"NIGHT.PRN.OUT", "NIGHT.PRN.OUT"},
      {"", ""},
  };
  for (const auto& [name, resolved] : cases) {
    EXPECT_EQ(ResolveName(name), resolved) << name;
  }
  const std::string absolute = (dir.path() / "LOGS/DAY.OUT").string();
  EXPECT_EQ(ResolveName(absolute), (dir.path() / "Logs/Day.Out").string());
}

// Typed names are code page text; the file system's names are UTF-8.
TEST(ResolveNameTest, CodePageNamesMeetUtf8Names) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("\u00dcbertragung \u00e9.prn", "");
  ScopedTempDir::WriteFile("CAF\x82.OLD", "");  // written before UTF-8 names
  ScopedTempDir::WriteFile("\u041b\u043e\u0433.prn", "");
  // Shows as "?.prn" because the code page lacks the character, just as the next file does by its
  // real name; the real name must win.
  ScopedTempDir::WriteFile("\u20ac.prn", "");
  ScopedTempDir::WriteFile("?.prn", "");
  ASSERT_EQ(mkdir("Funkh\u00f6rer", 0777), 0);
  const std::pair<const char*, const char*> cases[] = {
      // "Übertragung é" typed and upper-cased (a-z only)
      {"\x9a"
       "BERTRAGUNG \x82.PRN",
       "\u00dcbertragung \u00e9.prn"},
      {"CAF\x82.OUT", "CAF\u00e9.OUT"},  // a new file gets the UTF-8 name
      {"caf\x82.old", "CAF\x82.OLD"},    // shown as it was typed
      {"???.PRN", "\u041b\u043e\u0433.prn"},
      {"?.PRN", "?.prn"},  // a true match before a stand-in
      {"FUNKH\x94RER/NEW.OUT", "Funkh\u00f6rer/NEW.OUT"},
      {"\xe1", "\u00df"},
  };
  for (const auto& [name, resolved] : cases) {
    EXPECT_EQ(ResolveName(name), resolved) << name;
  }
}

// A name of the file system's own, as a command line gives it.
TEST(ResolvePathTest, BytesAsGivenAndLettersA2ZMatchedIgnoringCase) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("caf\u00e9.frr", "");
  ScopedTempDir::WriteFile("CAF\x82.OLD", "");  // not UTF-8
  ScopedTempDir::WriteFile("\u65e5\u672c.frr", "");
  ScopedTempDir::WriteFile("a+b.frr", "");
  // No row goes through the code page: the lone byte \x82 matches itself, and É (C3 89) differs
  // from é (C3 A9), so that name finds nothing and comes back as given.
  const std::pair<const char*, const char*> cases[] = {
      {"caf\u00e9.frr", "caf\u00e9.frr"},
      {"CAF\u00e9.FRR", "caf\u00e9.frr"},
      {"caf\u00c9.frr", "caf\u00c9.frr"},  // only a-z fold
      {"caf\x82.old", "CAF\x82.OLD"},
      {"\u65e5\u672c.FRR", "\u65e5\u672c.frr"},
      {"A+B.FRR", "a+b.frr"},  // no name check
      {"new\u00e9.frr", "new\u00e9.frr"},
  };
  for (const auto& [path, resolved] : cases) {
    EXPECT_EQ(ResolvePath(path), resolved) << path;
  }
}

TEST(IsBadFileNameTest, LengthsOfTheUtf8Form) {
  // Each \x82 takes two bytes on disk.
  EXPECT_FALSE(IsBadFileName(std::string(NAME_MAX / 2, '\x82')));
  // With NAME_MAX at 255, 127 such characters make 254 bytes and pass, while 128 make 256 and
  // fail.
  EXPECT_TRUE(IsBadFileName(std::string(NAME_MAX / 2 + 1, '\x82')));
}

TEST(OpenErrorKindTest, MissingDirectoryIsPathNotFound) {
  ScopedTempDir dir;
  ASSERT_EQ(mkdir("sub", 0777), 0);
  ScopedTempDir::WriteFile("file", "");
  EXPECT_EQ(OpenErrorKind(ENOENT, "missing"), ErrorKind::kFileNotFound);
  EXPECT_EQ(OpenErrorKind(ENOENT, "sub/missing"), ErrorKind::kFileNotFound);
  EXPECT_EQ(OpenErrorKind(ENOENT, "nodir/missing"), ErrorKind::kPathNotFound);
  // Here the folder part exists but is a plain file, which counts as a missing path too.
  EXPECT_EQ(OpenErrorKind(ENOENT, "file/missing"), ErrorKind::kPathNotFound);
  EXPECT_EQ(OpenErrorKind(ENOENT, "/missing"), ErrorKind::kFileNotFound);
  EXPECT_EQ(OpenErrorKind(ENOTDIR, "file/x"), ErrorKind::kPathNotFound);
  EXPECT_EQ(OpenErrorKind(EISDIR, "sub"), ErrorKind::kPathFileAccessError);
  EXPECT_EQ(OpenErrorKind(EMFILE, "x"), ErrorKind::kTooManyFiles);
}

TEST(MatchesPatternTest, WildcardsIgnoringCase) {
  // In a*b*c on aXXbYYbZc the second star first takes nothing, then one character more after each
  // mismatch, until it holds YYbZ and the c fits. Without the final c the name runs out while the
  // pattern still has its c.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"*.prn", "NIGHT.PRN", true},
      {"*.PRN", "night.prn", true},
      {"*.PRN", "night.prnx", false},
      {"*.PRN", "PRN", false},
      {"*", "anything.at.all", true},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"?.OUT", "A.OUT", true},
      {"?.OUT", "AB.OUT", false},
      {"a*b*c", "aXXbYYbZc", true},
      {"a*b*c", "aXXbYYbZ", false},
      {"**a", "xa", true},
      {"N?GHT*", "night.prn", true},
      {"\xe9*", "\xe9t\xe9", true},
      {"\xc9*", "\xe9t\xe9", false},  // letters a-z only
      {"[a]", "[A]", true},           // no bracket classes
      {"a\\*", "a\\bc", true},        // no escapes
      {"*.*", "README", false},
  };
  for (const auto& [pattern, name, matches] : cases) {
    EXPECT_EQ(MatchesPattern(pattern, name), matches) << pattern << " " << name;
  }
}

}  // namespace
}  // namespace common
