/*
 * Exercises record files through their public calls: a test opens a file with a fixed record
 * length, fills the file's buffer directly or through fields laid over it, and moves that buffer
 * to or from the disk by record number, counted from 1. The outcome is checked in the buffer, in
 * the mapped view and in the bytes on the disk, which have to agree. Later tests repeat such
 * writes under a file size limit, with growth in steps and with a signal pending. The last two
 * tests open no file and check how text and integers are laid out in field bytes.
 */
#include "common/record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <limits>
#include <string>

#include "common/run_error.h"
#include "common/signal_flags.h"
#include "testing/error_kind_of.h"
#include "testing/file_size_limit.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;

// The length comes from the buffer and not from a terminating zero, so a record of 48 zeros
// compares as 48 characters and not as an empty string.
std::string BufferText(const RecordFile& file) {
  return {reinterpret_cast<const char*>(file.buffer().data()),
          file.buffer().size()};
}

std::string Zeros(std::size_t count) { return std::string(count, '\0'); }

class RecordFileTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
};

TEST_F(RecordFileTest, ANewFileIsCreatedEmptyAndReadsAsZeros) {
  auto file = RecordFile::Open("work.dat", 48);
  EXPECT_TRUE(fs::exists("work.dat"));
  EXPECT_EQ(fs::file_size("work.dat"), 0u);
  EXPECT_EQ(file->size(), 0);
  EXPECT_EQ(BufferText(*file), Zeros(48)) << "zero at open";
  // The marker shows that the read overwrites the buffer even though record 1 is not in the file;
  // if the read left the buffer alone, the 'x' would remain.
  file->buffer()[0] = 'x';
  file->ReadRecord(1);
  EXPECT_EQ(BufferText(*file), Zeros(48));
  EXPECT_EQ(fs::file_size("work.dat"), 0u) << "reading does not extend";
}

TEST_F(RecordFileTest, DefaultRecordLength) {
  auto file = RecordFile::Open("work.dat");
  EXPECT_EQ(file->record_length(), kDefaultRecordLength);
  // The literal pins the value, so a change of kDefaultRecordLength alone fails here.
  EXPECT_EQ(file->buffer().size(), 128u);
}

// A file of four 48-byte records cut at every length: every record reads as
// the bytes that are there, then zeros.
TEST_F(RecordFileTest, EveryCutOfAFileReadsAsItsBytesThenZeros) {
  constexpr int kLength = 48;
  constexpr int kRecords = 4;
  std::string whole;
  for (int i = 0; i < kLength * kRecords; ++i) {
    // Over 192 bytes the values run from 1 to 192: none is zero, so content cannot pass for fill,
    // and none repeats, so a read from a wrong offset shows.
    whole.push_back(static_cast<char>(i % 251 + 1));
  }
  // Both ends are included: the empty file and the uncut one.
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    ScopedTempDir::WriteFile("cut.dat", whole.substr(0, cut));
    auto file = RecordFile::Open("cut.dat", kLength);
    ASSERT_EQ(file->size(), static_cast<int64_t>(cut));
    // Goes one record too far on purpose: record 5 starts at 192, which no cut exceeds, so it must
    // read as zeros.
    for (int n = 1; n <= kRecords + 1; ++n) {
      file->ReadRecord(n);
      const std::size_t start = static_cast<std::size_t>(n - 1) * kLength;
      // At cut 100, record 3 starts at 96 and gets 4 bytes, while record 4 starts at 144 and gets
      // none. Comparing start with cut first matters because cut - start is unsigned and would
      // wrap around.
      std::string expected =
          start < cut
              ? whole.substr(start, std::min<std::size_t>(kLength, cut - start))
              : "";
      expected += Zeros(kLength - expected.size());
      ASSERT_EQ(BufferText(*file), expected)
          << "cut " << cut << " record " << n;
    }
    // Unlike a record, the mapping is not filled up with zeros: it ends exactly at the cut.
    const auto mapped = file->MappedContents();
    ASSERT_TRUE(mapped.has_value());
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(mapped->data()),
                          mapped->size()),
              whole.substr(0, cut));
    file->Close();
  }
}

TEST_F(RecordFileTest, PartialRecordAtTheEnd) {
  ScopedTempDir::WriteFile("work.dat", std::string(96, 'a') + "WXYZ");
  auto file = RecordFile::Open("work.dat", 48);
  file->ReadRecord(3);
  EXPECT_EQ(BufferText(*file), "WXYZ" + Zeros(44));
  file->ReadRecord(4);
  EXPECT_EQ(BufferText(*file), Zeros(48));
  // The largest number puts the record some 103 thousand million bytes into the file, so its
  // offset does not fit in 32 bits.
  file->ReadRecord(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(BufferText(*file), Zeros(48));
}

TEST_F(RecordFileTest, WritingPastTheEndExtendsToWholeRecordsWithZeroGaps) {
  auto file = RecordFile::Open("work.dat", 48);
  // Record 5 ends at 5 * 48 = 240, so this one write also brings records 1 to 4 into being.
  file->WriteRecord(5);
  EXPECT_EQ(fs::file_size("work.dat"), 240u);
  EXPECT_EQ(file->size(), 240);
  EXPECT_EQ(ScopedTempDir::ReadFile("work.dat"), Zeros(240))
      << "a record written right after opening is all zeros";
  const std::vector<RecordField> fields = file->DefineFields({48});
  // SetLeft pads with spaces, which keeps a written record distinguishable from the zeros of a
  // gap.
  SetLeft(fields[0], "seven");
  file->WriteRecord(7);
  EXPECT_EQ(fs::file_size("work.dat"), 336u);
  file->ReadRecord(6);
  EXPECT_EQ(BufferText(*file), Zeros(48)) << "a gap reads as zeros";
  file->ReadRecord(7);
  EXPECT_EQ(fields[0].text(), "seven" + std::string(43, ' '));
  SetLeft(fields[0], "two");
  file->WriteRecord(2);
  EXPECT_EQ(fs::file_size("work.dat"), 336u) << "inside: no growth";
  file->Close();
  const std::string bytes = ScopedTempDir::ReadFile("work.dat");
  // Record n starts at (n - 1) * 48: record 2 at 48, record 7 at 288.
  EXPECT_EQ(bytes.substr(48, 48), "two" + std::string(45, ' '));
  EXPECT_EQ(bytes.substr(288, 48), "seven" + std::string(43, ' '));
}

TEST_F(RecordFileTest, BadRecordNumbers) {
  auto file = RecordFile::Open("work.dat", 48);
  // Besides zero and -1, the smallest value is tried because n - 1 would overflow there in 32
  // bits.
  for (const int32_t n : {0, -1, std::numeric_limits<int32_t>::min()}) {
    EXPECT_EQ(KindOf([&] { file->ReadRecord(n); }),
              ErrorKind::kBadRecordNumber);
    EXPECT_EQ(KindOf([&] { file->WriteRecord(n); }),
              ErrorKind::kBadRecordNumber);
  }
  // The refused writes must not have extended the file either.
  EXPECT_EQ(fs::file_size("work.dat"), 0u);
}

TEST_F(RecordFileTest, TheBufferKeepsFieldsBetweenWrites) {
  auto file = RecordFile::Open("work.dat", 16);
  const std::vector<RecordField> fields = file->DefineFields({10, 2, 4});
  ASSERT_EQ(fields.size(), 3u);
  // Fields are views into the buffer and not copies; each starts where the widths before it add up
  // to, here 0, 10 and 12.
  EXPECT_EQ(fields[0].bytes().data(), file->buffer().data());
  EXPECT_EQ(fields[1].bytes().data(), file->buffer().data() + 10);
  EXPECT_EQ(fields[2].bytes().data(), file->buffer().data() + 12);
  EXPECT_EQ(fields[2].width(), 4u);
  SetLeft(fields[0], "ABC");
  SetLeft(fields[1], Int16Bytes(300));
  file->WriteRecord(1);
  // Set only after the first write, so record 1 ends in four zeros, while record 2 repeats the
  // first twelve bytes still standing in the buffer.
  SetLeft(fields[2], Int32Bytes(-1));
  file->WriteRecord(2);
  EXPECT_EQ(fields[0].text(), "ABC       ") << "a write leaves the buffer";
  file->Close();
  // 300 is 1 * 256 + 44, stored low byte first as 2c 01.
  const std::string first = std::string("ABC       ") + "\x2c\x01" + Zeros(4);
  const std::string second =
      std::string("ABC       ") + "\x2c\x01" + "\xff\xff\xff\xff";
  EXPECT_EQ(ScopedTempDir::ReadFile("work.dat"), first + second);
}

TEST_F(RecordFileTest, FieldsBeyondTheRecordAreRefused) {
  auto file = RecordFile::Open("work.dat", 16);
  // Widths may fill the record exactly; the next case, 10 + 7 = 17, is one byte too many for 16.
  EXPECT_EQ(file->DefineFields({16}).size(), 1u);
  EXPECT_EQ(KindOf([&] {
              file->DefineFields({10, 7});
            }),
            ErrorKind::kIllegalFunctionCall);
  EXPECT_EQ(KindOf([&] { file->DefineFields({-1}); }),
            ErrorKind::kIllegalFunctionCall);
}

TEST_F(RecordFileTest, OpenFailures) {
  ASSERT_EQ(mkdir("sub", 0777), 0);
  EXPECT_EQ(KindOf([] { RecordFile::Open("sub", 48); }),
            ErrorKind::kPathFileAccessError);
  EXPECT_EQ(KindOf([] { RecordFile::Open("nodir/work.dat", 48); }),
            ErrorKind::kPathNotFound);
  EXPECT_EQ(KindOf([] { RecordFile::Open("a;b", 48); }),
            ErrorKind::kBadFileName);
  // Lengths just outside the range; the two opens after the loop show that both of its ends, 1 and
  // kMaxRecordLength, are accepted.
  for (const int length : {0, -1, kMaxRecordLength + 1}) {
    EXPECT_EQ(KindOf([&] { RecordFile::Open("work.dat", length); }),
              ErrorKind::kIllegalFunctionCall);
  }
  auto longest = RecordFile::Open("long.dat", kMaxRecordLength);
  auto shortest = RecordFile::Open("short.dat", 1);
  // With records of one byte the size equals the highest record number.
  shortest->WriteRecord(3);
  EXPECT_EQ(shortest->size(), 3);
}

TEST_F(RecordFileTest, NamesAreMatchedWithoutRegardToCase) {
  ScopedTempDir::WriteFile("ar3000.frr", "abcd");
  auto file = RecordFile::Open("AR3000.FRR", 4);
  // The path is the name as found on the disk, not as it was asked for.
  EXPECT_EQ(file->path(), "ar3000.frr");
  file->ReadRecord(1);
  EXPECT_EQ(BufferText(*file), "abcd");
}

TEST_F(RecordFileTest, RefusedAccessFallsBackToOneDirection) {
  if (geteuid() == 0) GTEST_SKIP() << "root is never refused";
  ScopedTempDir::WriteFile("read.dat", "abcd");
  ScopedTempDir::WriteFile("write.dat", "abcd");
  ASSERT_EQ(chmod("read.dat", 0400), 0);
  ASSERT_EQ(chmod("write.dat", 0200), 0);
  auto reading = RecordFile::Open("read.dat", 4);
  reading->ReadRecord(1);
  EXPECT_EQ(BufferText(*reading), "abcd");
  EXPECT_TRUE(reading->MappedContents().has_value());
  // Opening succeeded with reading alone, so the refusal only surfaces at the first write; the
  // write-only file below behaves the same way for reads and has no mapping.
  EXPECT_EQ(KindOf([&] { reading->WriteRecord(1); }),
            ErrorKind::kPermissionDenied);
  auto writing = RecordFile::Open("write.dat", 4);
  writing->WriteRecord(2);
  EXPECT_EQ(writing->size(), 8);
  EXPECT_FALSE(writing->MappedContents().has_value());
  EXPECT_EQ(KindOf([&] { writing->ReadRecord(1); }),
            ErrorKind::kPermissionDenied);
}

TEST_F(RecordFileTest, RewriteThroughTheMappingIsAnOrdinaryWrite) {
  // A new file with a gap: the rewritten records land where WriteRecord
  // would put them, and the length and the gap stay as they were.
  auto file = RecordFile::Open("work.dat", 48);
  // The second field is never set and stays zero, which is why the checks below compare only the
  // first ten bytes of the written records.
  const auto fields = file->DefineFields({10, 38});
  SetLeft(fields[0], "first");
  file->WriteRecord(2);
  SetLeft(fields[0], "third");
  file->WriteRecord(4);
  // Four records end at 192, so record 2 lies inside this mapping and record 5 starts right behind
  // it.
  ASSERT_TRUE(file->MappedContents().has_value());
  SetLeft(fields[0], "second");
  file->RewriteMappedRecord(2);
  // Past the end it extends the file like WriteRecord.
  SetLeft(fields[0], "fifth");
  file->RewriteMappedRecord(5);
  EXPECT_EQ(fs::file_size("work.dat"), 240u);
  const std::string bytes = ScopedTempDir::ReadFile("work.dat");
  EXPECT_EQ(bytes.substr(0, 48), Zeros(48));
  EXPECT_EQ(bytes.substr(48, 10), "second    ");
  EXPECT_EQ(bytes.substr(96, 48), Zeros(48));
  EXPECT_EQ(bytes.substr(144, 10), "third     ");
  EXPECT_EQ(bytes.substr(192, 10), "fifth     ");
  EXPECT_EQ(KindOf([&] { file->RewriteMappedRecord(0); }),
            ErrorKind::kBadRecordNumber);
}

TEST_F(RecordFileTest, RewriteOfAnExistingFileFallsBackToWriting) {
  // An existing file may hold holes; the rewrite is then a plain write.
  ScopedTempDir::WriteFile("old.dat", std::string(96, 'x'));
  auto file = RecordFile::Open("old.dat", 48);
  ASSERT_TRUE(file->MappedContents().has_value());
  // Nothing was put into the buffer since opening, so the rewrite turns record 1 into zeros and
  // must leave the 'x' bytes of record 2 alone.
  file->RewriteMappedRecord(1);
  EXPECT_EQ(ScopedTempDir::ReadFile("old.dat"),
            Zeros(48) + std::string(48, 'x'));
}

// Writes record `number` of 48 bytes where files may not grow beyond
// `limit` bytes: 0 written, 1 "Disk full", 2 another error.
int WriteWithSizeLimit(std::size_t limit, int32_t number) {
  return RunWithFileSizeLimit(limit, [number] {
    auto file = RecordFile::Open("limited.dat", 48);
    file->DefineFields({48});
    // Filling the whole buffer makes every byte that reached the disk countable and tells it from
    // the zeros of a gap.
    std::fill(file->buffer().begin(), file->buffer().end(), uint8_t{'r'});
    file->WriteRecord(number);
    file->Close();
  });
}

TEST_F(RecordFileTest, AShortWriteIsDiskFull) {
  // Record 2 ends at 96 and fits below 100; record 3 would end at 144 and does not.
  EXPECT_EQ(WriteWithSizeLimit(100, 2), 0);
  EXPECT_EQ(WriteWithSizeLimit(100, 3), 1);
  // The file of the first call is still there: 48 'r' from record 2 and the 4 bytes of record 3
  // between 96 and the limit make 52.
  EXPECT_EQ(ScopedTempDir::ReadFile("limited.dat"),
            Zeros(48) + std::string(52, 'r'))
      << "what could be written stays";
  // Record 10 starts at 432, beyond the limit, so not even a part of it fits.
  EXPECT_EQ(WriteWithSizeLimit(100, 10), 1);
}

TEST_F(RecordFileTest, TheMappingFollowsEveryWrite) {
  constexpr int kLength = kMaxRecordLength;
  auto file = RecordFile::Open("work.dat", kLength);
  // An empty file still has a mapping, of size zero; an absent value is kept for files that cannot
  // be mapped, such as a closed one.
  const auto empty = file->MappedContents();
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->size(), 0u);
  const std::vector<RecordField> fields = file->DefineFields({4});
  // Far past the first window of the mapping, so it has to grow.
  for (const int32_t n : {1, 2, 40, 100, 300, 3}) {
    SetLeft(fields[0], "r" + std::to_string(n));
    file->WriteRecord(n);
    const auto mapped = file->MappedContents();
    ASSERT_TRUE(mapped.has_value());
    ASSERT_EQ(static_cast<int64_t>(mapped->size()), file->size());
    const std::string text = "r" + std::to_string(n);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->data()) +
                              static_cast<std::size_t>(n - 1) * kLength,
                          4),
              text + std::string(4 - text.size(), ' '));
  }
  const auto mapped = file->MappedContents();
  EXPECT_EQ(mapped->size(), 300u * kLength);
  // Index 39 is record 40, whose text must outlast the later growth; index 200 is record 201,
  // which was never written and stays zero.
  EXPECT_EQ(mapped->data()[static_cast<std::size_t>(39) * kLength], 'r');
  EXPECT_EQ(mapped->data()[static_cast<std::size_t>(200) * kLength], 0);
}

// The length of the file at `name` on the disk.
int64_t LengthOnDisk(const char* name) {
  // Asks the file system by name, since size() does not show bytes grown ahead. The check below is
  // an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
  struct stat status {};
  EXPECT_EQ(stat(name, &status), 0);
  return status.st_size;
}

// The same writes, each record its own number's letters, in both ways of
// growing: what reads back, the file while open and the file closed.
TEST_F(RecordFileTest, GrowingInStepsReadsAndEndsAsGrowingByRecords) {
  constexpr int kLength = 48;
  // The order mixes appending, leaving gaps, filling one later (5 after 7), rewriting (2) and long
  // jumps (1400, 3000).
  const int32_t writes[] = {1, 2, 3, 7, 5, 1400, 1401, 2, 3000, 2999};
  std::string closed[2];
  for (const bool steps : {false, true}) {
    const char* name = steps ? "steps.dat" : "records.dat";
    auto file = RecordFile::CreateOwn(name, kLength);
    file->SetGrowInSteps(steps);
    const std::vector<RecordField> fields = file->DefineFields({kLength});
    int64_t longest = 0;
    for (const int32_t n : writes) {
      SetLeft(fields[0], std::string(kLength, static_cast<char>('a' + n % 26)));
      file->WriteRecord(n);
      // The size follows the highest record so far: writing 5 after 7 leaves it at 336.
      longest = std::max<int64_t>(longest, int64_t{n} * kLength);
      ASSERT_EQ(file->size(), longest);
      // Growing in steps may leave the disk file longer than size(), but the mapping has to stop
      // at size() all the same.
      ASSERT_GE(LengthOnDisk(name), file->size());
      const auto mapped = file->MappedContents();
      ASSERT_TRUE(mapped.has_value());
      ASSERT_EQ(static_cast<int64_t>(mapped->size()), file->size());
    }
    EXPECT_EQ(file->size(), 3000 * kLength);
    // Every record written, the gaps and what lies past the end.
    for (const int32_t n : {1, 2, 4, 6, 7, 1399, 1400, 2999, 3000, 3001}) {
      file->ReadRecord(n);
      const bool written = std::find(std::begin(writes), std::end(writes), n) !=
                           std::end(writes);
      EXPECT_EQ(BufferText(*file),
                written ? std::string(kLength, static_cast<char>('a' + n % 26))
                        : Zeros(kLength))
          << "record " << n << (steps ? " in steps" : "");
    }
    file->Close();
    // Closing cuts off whatever was grown ahead, so both ways end at 144000 bytes.
    EXPECT_EQ(LengthOnDisk(name), 3000 * kLength);
    closed[steps ? 1 : 0] = ScopedTempDir::ReadFile(name);
  }
  EXPECT_EQ(closed[0], closed[1]);
}

TEST_F(RecordFileTest, GrowingInStepsIsCutBackWhenTurnedOffOrClosedQuietly) {
  auto file = RecordFile::CreateOwn("work.dat", 48);
  file->SetGrowInSteps(true);
  file->WriteRecord(3);
  EXPECT_GT(LengthOnDisk("work.dat"), 3 * 48) << "grown ahead";
  // Turning the steps off trims the file at once, without waiting for a close.
  file->SetGrowInSteps(false);
  EXPECT_EQ(LengthOnDisk("work.dat"), 3 * 48);
  // Off again: records are written one by one, exactly.
  file->WriteRecord(5);
  EXPECT_EQ(LengthOnDisk("work.dat"), 5 * 48);
  file->SetGrowInSteps(true);
  file->WriteRecord(6);
  // Record 6 ends at 288, and the quiet close has to trim to that as well. The buffer was never
  // filled, so the contents are all zeros.
  file->CloseQuietly();
  EXPECT_EQ(ScopedTempDir::ReadFile("work.dat"), Zeros(6 * 48));
}

// Where files may not grow beyond a limit, the step is not taken: the same
// records fit, the same one is "Disk full" and what it could write of
// itself stays, as when growing by records.
TEST_F(RecordFileTest, GrowingInStepsStopsAtTheFileSizeLimit) {
  // Twenty records take 960 bytes and fit below 1000; the twenty-first would end at 1008, so 40
  // bytes of it are written before the disk counts as full.
  for (const int32_t records : {20, 21}) {
    std::string left[2];
    for (const bool steps : {false, true}) {
      EXPECT_EQ(RunWithFileSizeLimit(
                    1000,
                    [steps, records] {
                      auto file = RecordFile::CreateOwn("limited.dat", 48);
                      file->SetGrowInSteps(steps);
                      file->DefineFields({48});
                      for (int32_t n = 1; n <= records; ++n) {
                        file->buffer()[0] = static_cast<uint8_t>(n);
                        file->WriteRecord(n);
                      }
                      file->Close();
                    }),
                records == 20 ? 0 : 1)
          << records << (steps ? " in steps" : "");
      // Both rounds use the same file name, so the contents are kept here before the next round
      // begins.
      left[steps ? 1 : 0] = ScopedTempDir::ReadFile("limited.dat");
    }
    EXPECT_EQ(left[0].size(), records == 20 ? 960u : 1000u);
    EXPECT_EQ(left[1], left[0]) << records;
  }
}

TEST_F(RecordFileTest, ClosingTwiceAndTheRegistry) {
  auto file = RecordFile::Open("work.dat", 8);
  EXPECT_TRUE(IsFileOpen("work.dat"));
  file->Close();
  // A second close must do nothing and raise nothing.
  file->Close();
  EXPECT_FALSE(IsFileOpen("work.dat"));
  EXPECT_FALSE(file->MappedContents().has_value());
}

TEST_F(RecordFileTest, ReadingAndWritingNoticeASignal) {
  auto file = RecordFile::Open("work.dat", 8);
  // The handlers have to be in place before raise, since the default action of SIGTERM ends the
  // process. raise returns only after the handler has run, so the next call already finds the
  // signal noted.
  InstallSignalHandlers();
  raise(SIGTERM);
  EXPECT_THROW(file->WriteRecord(1), Interrupted);
  EXPECT_EQ(file->size(), 0) << "nothing written";
  raise(SIGHUP);
  EXPECT_THROW(file->ReadRecord(1), Interrupted);
  // The exception used up the signal: the same read now goes through.
  file->ReadRecord(1);
}

TEST(StoredFormsTest, SetLeftAndSetRight) {
  uint8_t bytes[10];
  const RecordField field(bytes, 10);
  // Lies over the first two bytes of the same array, so bytes[2] shows whether a write runs past
  // the field.
  const RecordField narrow(bytes, 2);
  // The flag picks SetLeft (true) or SetRight. Both keep the beginning of a text that is too long,
  // so "123" becomes "12" even when set to the right. A view without data counts as empty, and a
  // zero byte inside a text is stored like any other.
  const std::tuple<const RecordField*, bool, std::string_view, std::string>
      cases[] = {
          {&field, true, "ABC", "ABC       "},
          {&field, true, "123456789012", "1234567890"},
          {&field, true, "", "          "},
          {&field, true, std::string_view(), "          "},
          {&field, true, std::string_view("a\0b", 3),
           std::string("a\0b       ", 10)},
          {&narrow, false, "5", " 5"},
          {&narrow, false, "12", "12"},
          {&narrow, false, "123", "12"},
          {&narrow, false, "", "  "},
          {&narrow, false, std::string_view(), "  "},
          {&field, false, "ABC", "       ABC"},
      };
  for (const auto& [target, left, text, stored] : cases) {
    // Refilled for each case, so that padding has to be written and cannot be left over from the
    // case before.
    std::fill(std::begin(bytes), std::end(bytes), uint8_t{'#'});
    if (left) {
      SetLeft(*target, text);
    } else {
      SetRight(*target, text);
    }
    EXPECT_EQ(target->text(), stored) << text;
    if (target == &narrow) {
      EXPECT_EQ(bytes[2], '#') << "nothing behind the field changes";
    }
  }
}

TEST(StoredFormsTest, IntegerTexts) {
  // Low byte first, negative numbers in two's complement: -2 is fe ff. Texts containing a zero
  // byte need an explicit length, or the literal would end there.
  const std::pair<int16_t, std::string> shorts[] = {
      {300, "\x2c\x01"},
      {-2, "\xfe\xff"},
      {0, std::string(2, '\0')},
      {-32768, std::string("\x00\x80", 2)},
      {32767, "\xff\x7f"}};
  for (const auto& [value, bytes] : shorts) {
    EXPECT_EQ(Int16Bytes(value), bytes) << value;
    EXPECT_EQ(BytesInt16(bytes), value) << value;
    EXPECT_EQ(BytesInt16(bytes + "\x12\x34"), value) << "extra bytes ignored";
  }
  // 258 is 1 * 256 + 2 and so begins 02 01.
  const std::pair<int32_t, std::string> longs[] = {
      {258, std::string("\x02\x01\x00\x00", 4)},
      {-1, "\xff\xff\xff\xff"},
      {-2, "\xfe\xff\xff\xff"},
      {std::numeric_limits<int32_t>::min(), std::string("\0\0\0\x80", 4)},
      {0x12345678, "\x78\x56\x34\x12"}};
  for (const auto& [value, bytes] : longs) {
    EXPECT_EQ(Int32Bytes(value), bytes) << value;
    EXPECT_EQ(BytesInt32(bytes), value) << value;
    EXPECT_EQ(BytesInt32(bytes + "\x12"), value) << "extra bytes ignored";
  }
  // One byte too few is refused, whereas the extra bytes above were ignored.
  for (const std::string& text : {std::string(), std::string("\x01")}) {
    EXPECT_EQ(KindOf([&] { BytesInt16(text); }),
              ErrorKind::kIllegalFunctionCall);
  }
  EXPECT_EQ(KindOf([&] { BytesInt32("\x01\x02\x03"); }),
            ErrorKind::kIllegalFunctionCall);
}

}  // namespace
}  // namespace common
