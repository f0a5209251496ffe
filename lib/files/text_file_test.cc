/*
 * Checks text files from both directions: prepared bytes are read back as lines or items, and
 * printed text is compared byte for byte once the file is closed. The reading tables go through
 * ReadAll, which also makes sure that the end, once reached, stays reached. Several sizes are
 * built from the buffer constants so that line ends and special bytes fall on the border between
 * two fills, or a write falls just short of a full buffer. The remaining tests cover names and
 * file types that are refused, failed writes that must leave the old file, and signals that arrive
 * during reading.
 */
#include "files/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/output_target.h"
#include "base/run_error.h"
#include "base/signal_flags.h"
#include "testing/error_kind_of.h"
#include "testing/file_size_limit.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

using Mode = TextFile::Mode;

// Reads with `read` until it raises "Input past end of file"; the texts
// read.  The end then stays.
std::vector<std::string> ReadAll(
    const std::string& bytes,
    std::string (TextFile::*read)(const common::SourceLocation&)) {
  // Each case overwrites the same fixture file, so nothing carries over from the case before.
  ScopedTempDir::WriteFile("fixture.txt", bytes);
  auto file = TextFile::Open("fixture.txt", Mode::kRead);
  std::vector<std::string> texts;
  try {
    // The cap ends the loop for a reader that never reports the end; the AtEnd check below then
    // shows the fault.
    while (texts.size() < 100) {
      // A call through a member pointer has no default arguments, so the location is passed by
      // hand.
      texts.push_back(((*file).*read)(common::SourceLocation::current()));
    }
  } catch (const RunError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kInputPastEndOfFile);
  }
  EXPECT_TRUE(file->AtEnd());
  // A second read at the end must fail the same way and not return an empty text.
  EXPECT_EQ(KindOf([&] { ((*file).*read)(common::SourceLocation::current()); }),
            ErrorKind::kInputPastEndOfFile);
  return texts;
}

using Texts = std::vector<std::string>;

class TextFileTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for every test, so each one starts in a directory of
  // its own.
  ScopedTempDir dir_;
};

TEST_F(TextFileTest, ReadLineFixtures) {
  const std::string long_line(1000, 'x');
  // Literals with a zero byte carry an explicit length, since a plain C string would end there.
  // Those with \x1a are split in two where a hex digit follows, because the escape would swallow
  // it: "\x1a" "cd" is three bytes. In the case of kTextReadBufferSize - 1 letters and CR LF, the
  // CR is at offset 65535, the last byte of a full read buffer, and its LF opens the next fill.
  const std::pair<std::string, Texts> cases[] = {
      {"", {}},
      {"abc\r\ndef", {"abc", "def"}},  // the last line has no CR LF
      {"abc\r\n", {"abc"}},
      {"a\rb", {"a", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      // An LF alone ends a line as CR LF does, in a file of LF lines and
      // in one that mixes both.
      {"abc\ndef\n", {"abc", "def"}},
      {"abc\ndef\r\nghi\n\r\n", {"abc", "def", "ghi", ""}},
      {"\n", {""}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF, then a CR alone
      {"a\rb\rc\nd", {"a", "b", "c", "d"}},
      {std::string("a\0\nb", 4), {"a", "b"}},
      {"ab\x1a"
       "cd\r\nef\r\n",
       {"ab"}},
      {"ab\r\n\x1a", {"ab"}},
      {"\x1a"
       "abc",
       {}},
      {std::string("a\0b\0\r\n\0", 7), {"ab", ""}},
      {"\xe9t\xe9\r\n", {"\xe9t\xe9"}},
      {long_line + "\r\n" + long_line, {long_line, long_line}},
      // CR as the last byte of the first buffer, its LF in the next.
      {std::string(511, 'y') + "\r\nz", {std::string(511, 'y'), "z"}},
      {std::string(512, 'y') + "\x1a\r\nz", {std::string(512, 'y')}},
      // The same at the end of a listing's read buffer, and a zero byte
      // and a line cut by it.
      {std::string(kTextReadBufferSize - 1, 'y') + "\r\nz",
       {std::string(kTextReadBufferSize - 1, 'y'), "z"}},
      {std::string(kTextReadBufferSize, 'y') + "\x1a\r\nz",
       {std::string(kTextReadBufferSize, 'y')}},
      {std::string(kTextReadBufferSize - 1, 'y') + std::string("\0w\r\n", 4),
       {std::string(kTextReadBufferSize - 1, 'y') + "w"}},
      {std::string(kTextReadBufferSize - 2, 'y') + "ab\r\n",
       {std::string(kTextReadBufferSize - 2, 'y') + "ab"}},
      {std::string(kTextReadBufferSize - 1, 'y') + "\nz\n",
       {std::string(kTextReadBufferSize - 1, 'y'), "z"}},
      {std::string(kTextReadBufferSize, 'y') + "\nz",
       {std::string(kTextReadBufferSize, 'y'), "z"}},
  };
  for (const auto& [bytes, lines] : cases) {
    // The parameter type of ReadAll picks the ReadLine overload that returns a string. Only the
    // first 40 bytes are shown on failure, as some cases are longer than 64 KiB.
    EXPECT_EQ(ReadAll(bytes, &TextFile::ReadLine), lines)
        << '"' << bytes.substr(0, 40) << '"';
  }
}

TEST_F(TextFileTest, ReadingIntoOneTextGivesEachLineWhole) {
  ScopedTempDir::WriteFile("f.txt", "a long line\r\nab\r\n\r\nlast");
  auto file = TextFile::Open("f.txt", Mode::kRead);
  // Starts with text in it to show that the first read replaces the contents and does not append.
  // The short "ab" after "a long line" shows the same for later reads.
  std::string line = "left over";
  Texts lines;
  while (!file->AtEnd()) {
    file->ReadLine(line);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (Texts{"a long line", "ab", "", "last"}));
}

TEST_F(TextFileTest, TheEndOfFileByteIsNeverConsumed) {
  ScopedTempDir::WriteFile("f.txt",
                           "ab\x1a"
                           "cd");
  auto file = TextFile::Open("f.txt", Mode::kRead);
  EXPECT_EQ(file->ReadLine(), "ab");
  // Repeated because a reader that consumed the 1Ah byte would fail once and then go on to return
  // "cd".
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(file->AtEnd());
    EXPECT_EQ(KindOf([&] { file->ReadItem(); }),
              ErrorKind::kInputPastEndOfFile);
    EXPECT_EQ(KindOf([&] { file->ReadLine(); }),
              ErrorKind::kInputPastEndOfFile);
  }
}

TEST_F(TextFileTest, ReadItemFixtures) {
  // In the case "x, y" , z the comma inside the quotes belongs to the item. After the closing
  // quote the space is skipped and the comma consumed, and the next call skips the space before z.
  // A comma with only spaces behind it gives no further item, while two commas in a row give an
  // empty one between them.
  const std::pair<std::string, Texts> cases[] = {
      {"a, b\r\n", {"a", "b"}},
      {"0145.2500\r\n", {"0145.2500"}},
      {"\r\n", {""}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"\"x, y\" , z\r\n", {"x, y", "z"}},
      {"\"a\r\nb\"\r\nc", {"a\r\nb", "c"}},  // CR LF inside quotes
      {"  \t a b  ,c", {"a b", "c"}},
      // An LF alone ends an item as CR LF does.
      {"a\nb\r\n", {"a", "b"}},
      {"145.5\n146.\n\n27.185,27.205\n",
       {"145.5", "146.", "", "27.185", "27.205"}},
      {"\n\ta\r\n", {"", "a"}},
      {"\"q\"\nx", {"q", "x"}},
      {"\"a\nb\"\nc", {"a\nb", "c"}},  // LF inside quotes
      {std::string("a\0b", 3), {"ab"}},
      {std::string("\"a\0b\"", 5), {"ab"}},
      {"146.,147.\r\n148.", {"146.", "147.", "148."}},
      {"\"unterminated", {"unterminated"}},
      {"\"q\"x,y", {"q", "x", "y"}},
      {"\"q\"  \r\nx", {"q", "x"}},
      {"a,,b", {"a", "", "b"}},
      {"a,   ", {"a"}},  // only spaces left: the end
      {"   ", {}},
      {"a,\x1a"
       "b",
       {"a"}},
      {"ab\x1a"
       ",c",
       {"ab"}},
  };
  for (const auto& [bytes, items] : cases) {
    EXPECT_EQ(ReadAll(bytes, &TextFile::ReadItem), items)
        << '"' << bytes << '"';
  }
}

TEST_F(TextFileTest, SkipSpacesStopsAtOtherBytes) {
  ScopedTempDir::WriteFile("f.txt", "   \tx  ");
  auto file = TextFile::Open("f.txt", Mode::kRead);
  // Three spaces go and the tab stops the skipping, unlike in ReadItem, which also trims leading
  // tabs.
  file->SkipSpaces();
  EXPECT_EQ(file->ReadLine(), "\tx  ");
  // At the physical end there is nothing to skip, and that is no error.
  file->SkipSpaces();
  EXPECT_TRUE(file->AtEnd());
}

TEST_F(TextFileTest, OpenForReadingFailures) {
  ASSERT_EQ(mkdir("sub", 0777), 0);
  EXPECT_EQ(KindOf([] { TextFile::Open("missing.txt", Mode::kRead); }),
            ErrorKind::kFileNotFound);
  EXPECT_EQ(KindOf([] { TextFile::Open("nodir/x.txt", Mode::kRead); }),
            ErrorKind::kPathNotFound);
  EXPECT_EQ(KindOf([] { TextFile::Open("sub", Mode::kRead); }),
            ErrorKind::kPathFileAccessError);
  // Writing to a folder's name is refused when the file is opened, not left for Close to find out.
  EXPECT_EQ(KindOf([] { TextFile::Open("sub", Mode::kWrite); }),
            ErrorKind::kPathFileAccessError);
  EXPECT_EQ(KindOf([] { TextFile::Open("nodir/x.txt", Mode::kWrite); }),
            ErrorKind::kPathNotFound);
  EXPECT_EQ(KindOf([] { TextFile::Open("a+b", Mode::kWrite); }),
            ErrorKind::kBadFileName);
  // The name was refused before anything was created under it.
  EXPECT_FALSE(std::filesystem::exists("a+b"));
}

TEST_F(TextFileTest, RefusedAccessIsPermissionDenied) {
  // Permission bits do not hold root back, so the checks below would fail for it.
  if (geteuid() == 0) GTEST_SKIP() << "root is never refused";
  ScopedTempDir::WriteFile("locked.txt", "x");
  ASSERT_EQ(chmod("locked.txt", 0), 0);
  EXPECT_EQ(KindOf([] { TextFile::Open("locked.txt", Mode::kRead); }),
            ErrorKind::kPermissionDenied);
  // Replacing by rename needs rights on the directory only, so the old file's own bits have to be
  // looked at for this refusal to happen.
  EXPECT_EQ(KindOf([] { TextFile::Open("locked.txt", Mode::kWrite); }),
            ErrorKind::kPermissionDenied);
}

TEST_F(TextFileTest, NamesAreMatchedWithoutRegardToCase) {
  ScopedTempDir::WriteFile("night.prn", "line\r\n");
  auto file = TextFile::Open("NIGHT.PRN", Mode::kRead);
  EXPECT_EQ(file->ReadLine(), "line");
  // A new file takes the name as it was built.
  TextFile::Open("NIGHT.OUT", Mode::kWrite)->Close();
  // Closing without having written anything still installs a file, an empty one.
  EXPECT_EQ(ScopedTempDir::ReadFile("NIGHT.OUT"), "");
  EXPECT_FALSE(std::filesystem::exists("night.out"));
}

TEST_F(TextFileTest, WritingGivesExactlyWhatWasPrinted) {
  ScopedTempDir::WriteFile("out.txt", "old contents that must go");
  auto file = TextFile::Open("out.txt", Mode::kWrite);
  // "Frequency" fills 9 columns and is padded with 5 spaces to 14. " Hits " then leads to 20 and "
  // Sql" to 24, which 4 spaces bring to 28.
  PrintText(*file, "Frequency", AfterItem::kNextZone);
  EXPECT_EQ(file->PrintColumn(), 14);
  PrintText(*file, " Hits ", AfterItem::kStay);
  PrintText(*file, " Sql", AfterItem::kNextZone);
  EXPECT_EQ(file->PrintColumn(), 28);
  PrintText(*file, "last", AfterItem::kEndLine);
  // WriteLineEnd sends CR LF through WriteBytes like other text, and the CR takes the column back
  // to 0.
  EXPECT_EQ(file->PrintColumn(), 0);
  PrintNumber(*file, -12, AfterItem::kEndLine);
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "old contents that must go")
      << "the old file stays whole until the new one is complete";
  file->Close();
  file->Close();  // a closed file ignores the call
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"),
            "Frequency     "
            " Hits "
            " Sql    "
            "last\r\n-12 \r\n");
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
}

TEST_F(TextFileTest, AFileClosedQuietlyLeavesTheOldOne) {
  ScopedTempDir::WriteFile("out.txt", "old");
  auto file = TextFile::Open("out.txt", Mode::kWrite);
  // Two full buffers, so 1024 bytes have already gone to the temporary when the file is given up.
  // Even so the old file must stay.
  file->WriteBytes(std::string(kTextBufferSize * 2, 'n'));
  file->CloseQuietly();
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "old");
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
}

TEST_F(TextFileTest, PrintColumnCountsPrintableBytesSinceTheLastCr) {
  auto file = TextFile::Open("out.txt", Mode::kWrite);
  // The steps share one file, so each column builds on the one before. In "x\ry" the x leads from
  // 4 to 5, the CR back to 0 and the y to 1. LF, tab and 01h leave the column as it is, while E9h
  // and 7Fh count as one each.
  const std::pair<const char*, int> steps[] = {
      {"ab", 2},   {"\n", 2}, {"\x01\t", 2}, {"\xe9\x7f", 4},
      {"x\ry", 1}, {"\r", 0}, {" ", 1},
  };
  for (const auto& [bytes, column] : steps) {
    file->WriteBytes(bytes);
    EXPECT_EQ(file->PrintColumn(), column) << bytes;
  }
}

TEST_F(TextFileTest, BytesReachTheDiskWhenTheBufferIsFull) {
  auto file = TextFile::Open("out.txt", Mode::kWrite);
  ASSERT_EQ(ScopedTempDir::Temporaries().size(), 1u);
  // The name is noted while the file is open, to look at what has reached the disk before the
  // rename.
  const std::string temporary = ScopedTempDir::Temporaries()[0];
  // One byte short of a full buffer: all 511 wait in memory and the temporary is still empty.
  file->WriteBytes(std::string(kTextBufferSize - 1, 'a'));
  EXPECT_EQ(ScopedTempDir::ReadFile(temporary).size(), 0u);
  // The 512th byte fills the buffer, which is written at once without waiting for another byte.
  file->WriteBytes("b");
  EXPECT_EQ(ScopedTempDir::ReadFile(temporary).size(), kTextBufferSize);
  // These 1027 bytes make two more full blocks, 1536 bytes on disk in all, and 3 stay in the
  // buffer until Close.
  file->WriteBytes(std::string(kTextBufferSize * 2 + 3, 'c'));
  EXPECT_EQ(ScopedTempDir::ReadFile(temporary).size(), kTextBufferSize * 3);
  file->Close();  // closing writes the rest, and nothing more
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt").size(), kTextBufferSize * 3 + 3);
}

TEST_F(TextFileTest, AnOutputNameThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
  // Neither blocks: nothing reads the FIFO.
  EXPECT_EQ(KindOf([] { TextFile::Open("pipe.txt", Mode::kWrite); }),
            ErrorKind::kPathFileAccessError);
  // A device is refused for its type when it is opened, so no write to it is tried.
  EXPECT_EQ(KindOf([] { TextFile::Open("/dev/full", Mode::kWrite); }),
            ErrorKind::kPathFileAccessError);
  // Opening for reading does not wait for a writer, so the FIFO gets as far as the type check,
  // which takes regular files only here.
  EXPECT_EQ(KindOf([] { TextFile::OpenIfExists("pipe.txt"); }),
            ErrorKind::kPathFileAccessError);
}

TEST_F(TextFileTest, OpenIfExistsTellsAMissingFileFromAnUnreadableOne) {
  // A missing file is the one case that gives a null pointer; the folder below exists and is
  // therefore an error.
  EXPECT_EQ(TextFile::OpenIfExists("none.txt"), nullptr);
  ScopedTempDir::WriteFile("list.txt", "a,b");
  auto file = TextFile::OpenIfExists("list.txt");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->ReadItem(), "a");
  ASSERT_EQ(std::filesystem::create_directory("nodir"), true);
  EXPECT_EQ(KindOf([] { TextFile::OpenIfExists("nodir"); }),
            ErrorKind::kPathFileAccessError);
}

// Writes `size` bytes and closes where files may not grow beyond `limit`
// bytes: 0 written, 1 "Disk full", 2 another error.
int WriteWithSizeLimit(std::size_t limit, std::size_t size) {
  // Opening, writing and closing all happen inside the callback, so an error from any of the three
  // decides the result.
  return RunWithFileSizeLimit(limit, [size] {
    auto file = TextFile::Open("limited.txt", Mode::kWrite);
    file->WriteBytes(std::string(size, 'x'));
    file->Close();
  });
}

TEST_F(TextFileTest, AShortWriteIsDiskFullAndLeavesTheOldFile) {
  ScopedTempDir::WriteFile("limited.txt", "old");
  // Fails while the buffer is flushed on the way, and at the close.
  for (const std::size_t size : {2000u, 1001u}) {
    // With 2000 bytes the second block would reach 1024, beyond the limit, while WriteBytes still
    // runs. With 1001 bytes one block of 512 goes through and the remaining 489 pass the limit by
    // a single byte at Close.
    EXPECT_EQ(WriteWithSizeLimit(1000, size), 1) << size;
    EXPECT_EQ(ScopedTempDir::ReadFile("limited.txt"), "old") << size;
    EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
  }
  // Exactly the limit still fits, which shows that the failures above come from the bytes beyond
  // it.
  EXPECT_EQ(WriteWithSizeLimit(1000, 1000), 0);
  EXPECT_EQ(ScopedTempDir::ReadFile("limited.txt"), std::string(1000, 'x'));
}

TEST_F(TextFileTest, ReadingNoticesASignal) {
  ScopedTempDir::WriteFile("f.txt", "a\r\nb\r\n");
  auto file = TextFile::Open("f.txt", Mode::kRead);
  // Must come before raise(): by default SIGTERM would end the test program.
  InstallSignalHandlers();
  raise(SIGTERM);
  try {
    // The signal is noticed before any byte is taken, so the line is not lost and the next call
    // returns it.
    file->ReadLine();
    ADD_FAILURE() << "not interrupted";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number(), SIGTERM);
  }
  // An interruption is reported once; the same read then goes through from the unchanged position.
  EXPECT_EQ(file->ReadLine(), "a");
  raise(SIGHUP);
  // ReadItem is checked separately, since it makes its own check for signals before it skips or
  // consumes anything.
  EXPECT_THROW(file->ReadItem(), Interrupted);
  EXPECT_EQ(file->ReadItem(), "b");
}

}  // namespace
}  // namespace common
