/*
 * These tests drive RecordFile through real files and check each result twice where they can:
 * through the object's own Read or mapping, and through the file system by name. Expected contents
 * are worked out from the record arithmetic, so a wrong offset, length or fill byte shows as a
 * plain string mismatch. The small helpers turn texts into exact-length records and back. Failures
 * are compared by error kind, and the disk-full cases run under a file size limit.
 */
#include "files/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "base/signal_flags.h"
#include "testing/error_kind_of.h"
#include "testing/file_size_limit.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;

std::string Zeros(std::size_t count) { return std::string(count, '\0'); }

// Returns an owning copy; as a temporary argument it lives until the call ends, long enough for
// the span that Write takes.
std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// Record `number` of `file` as a text.
std::string Read(RecordFile& file, int32_t number) {
  // Filled with 'x' beforehand, so a byte that Read fails to set cannot pass for a zero of the
  // file's missing end.
  std::vector<uint8_t> record(static_cast<std::size_t>(file.record_length()),
                              'x');
  file.Read(number, record);
  return {record.begin(), record.end()};
}

// `text` blank-filled to `length` bytes.
std::vector<uint8_t> Record(std::string text, std::size_t length) {
  // Also cuts a longer text, so the result has exactly `length` bytes, as Write requires.
  text.resize(length, ' ');
  return Bytes(text);
}

class RecordFileTest : public ::testing::Test {
 protected:
  // Each test gets a fixture of its own, and the files local to a test body are destroyed before
  // this folder is.
  ScopedTempDir dir_;
};

TEST_F(RecordFileTest, ANewFileIsCreatedEmptyAndReadsAsZeros) {
  auto file = RecordFile::CreateOwn("work.dat", 48);
  EXPECT_EQ(fs::file_size("work.dat"), 0u);
  EXPECT_EQ(Read(*file, 1), Zeros(48));
  EXPECT_EQ(fs::file_size("work.dat"), 0u) << "reading does not extend";
}

// A file of four 48-byte records cut at every length: every record reads as
// the bytes that are there, then zeros.
TEST_F(RecordFileTest, EveryCutOfAFileReadsAsItsBytesThenZeros) {
  constexpr int kLength = 48;
  constexpr int kRecords = 4;
  std::string whole;
  for (int i = 0; i < kLength * kRecords; ++i) {
    // Values run from 1 to 192 here, never zero and all different, so file bytes cannot be
    // mistaken for fill and a shifted read shows.
    whole.push_back(static_cast<char>(i % 251 + 1));
  }
  auto file = RecordFile::CreateOwn("cut.dat", kLength);
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    // The contents change by name while `file` stays open, so Read has to notice bytes that the
    // object never wrote.
    ScopedTempDir::WriteFile("cut.dat", whole.substr(0, cut));
    // One record more than the file ever holds: record 5 starts at byte 192, at or past the end
    // for every cut.
    for (int n = 1; n <= kRecords + 1; ++n) {
      const std::size_t start = static_cast<std::size_t>(n - 1) * kLength;
      // With cut 100, record 3 starts at 96 and has 4 bytes followed by 44 zeros; record 4 starts
      // at 144 and is all zeros.
      std::string expected =
          start < cut
              ? whole.substr(start, std::min<std::size_t>(kLength, cut - start))
              : "";
      expected += Zeros(kLength - expected.size());
      ASSERT_EQ(Read(*file, n), expected) << "cut " << cut << " record " << n;
    }
  }
  // The record starts at byte 2147483646 * 8 = 17179869168, which overflows if the offset is
  // computed in 32 bits.
  EXPECT_EQ(Read(*RecordFile::CreateOwn("far.dat", 8),
                 std::numeric_limits<int32_t>::max()),
            Zeros(8));
}

// Records written past the end, inside the file, and into a gap once the
// file is mapped (straight into the mapping) all land where they belong.
TEST_F(RecordFileTest, WritesExtendToWholeRecordsWithZeroGaps) {
  auto file = RecordFile::CreateOwn("work.dat", 48);
  file->Write(5, Record("five", 48));
  EXPECT_EQ(fs::file_size("work.dat"), 240u);
  file->Write(7, Record("seven", 48));
  EXPECT_EQ(fs::file_size("work.dat"), 336u);
  EXPECT_EQ(Read(*file, 6), Zeros(48)) << "a gap reads as zeros";
  ASSERT_TRUE(file->MappedContents().has_value());
  // Record 2 lies in the stretch skipped by the first write, record 5 already has contents; both
  // are wholly inside the 336 bytes.
  file->Write(2, Record("two", 48));
  file->Write(5, Record("FIVE", 48));
  EXPECT_EQ(fs::file_size("work.dat"), 336u) << "inside: no growth";
  EXPECT_EQ(Read(*file, 7), "seven" + std::string(43, ' '));
  file->Close();
  const std::string bytes = ScopedTempDir::ReadFile("work.dat");
  EXPECT_EQ(bytes.substr(0, 48), Zeros(48));
  EXPECT_EQ(bytes.substr(48, 48), "two" + std::string(45, ' '));
  EXPECT_EQ(bytes.substr(192, 48), "FIVE" + std::string(44, ' '));
  EXPECT_EQ(bytes.substr(288, 48), "seven" + std::string(43, ' '));
}

// A write past the end gives the gap its blocks where the file system can
// give them at all; the gap reads as zeros all the same.
TEST_F(RecordFileTest, AGapGetsItsBlocksAndReadsAsZeros) {
  auto file = RecordFile::CreateOwn("work.dat", 48);
  file->Write(1, Record("one", 48));
  file->Write(2000, Record("far", 48));
  struct stat status {};
  ASSERT_EQ(stat("work.dat", &status), 0);
  EXPECT_EQ(status.st_size, 96000);
  // A trial allocation tells whether this file system can reserve blocks; where it cannot, the
  // block count below proves nothing and is not checked.
  const int probe = open("probe", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(probe, 0);
  if (fallocate(probe, 0, 0, 4096) == 0) {
    // st_blocks counts units of 512 bytes. Records 1 to 1999 take 95952 bytes, far more than a
    // sparse file with only its two ends written would occupy.
    EXPECT_GE(status.st_blocks * 512, 1999 * 48);
  }
  close(probe);
  EXPECT_EQ(Read(*file, 1000), Zeros(48));
  file->Close();
  EXPECT_EQ(ScopedTempDir::ReadFile("work.dat"), "one" + std::string(45, ' ') +
                                                     Zeros(1998 * 48) + "far" +
                                                     std::string(45, ' '));
}

TEST_F(RecordFileTest, BadRecordNumbers) {
  auto file = RecordFile::CreateOwn("work.dat", 48);
  // The smallest value matters because computing n - 1 before the check would overflow.
  for (const int32_t n : {0, -1, std::numeric_limits<int32_t>::min()}) {
    EXPECT_EQ(KindOf([&] { Read(*file, n); }), ErrorKind::kBadRecordNumber);
    EXPECT_EQ(KindOf([&] { file->Write(n, Record("", 48)); }),
              ErrorKind::kBadRecordNumber);
  }
  EXPECT_EQ(fs::file_size("work.dat"), 0u);
}

TEST_F(RecordFileTest, OpenFailures) {
  ASSERT_EQ(mkdir("sub", 0777), 0);
  // Makes "sub" a folder that is not empty, so no plain removal can clear the name.
  ASSERT_EQ(mkdir("sub/inner", 0777), 0);
  EXPECT_EQ(KindOf([] { RecordFile::CreateOwn("sub", 48); }),
            ErrorKind::kPathFileAccessError);
  EXPECT_EQ(KindOf([] { RecordFile::CreateOwn("nodir/work.dat", 48); }),
            ErrorKind::kPathNotFound);
  EXPECT_EQ(KindOf([] { RecordFile::CreateOwn("a;b", 48); }),
            ErrorKind::kBadFileName);
  for (const int length : {0, -1, kMaxRecordLength + 1}) {
    EXPECT_EQ(KindOf([&] { RecordFile::CreateOwn("work.dat", length); }),
              ErrorKind::kIllegalFunctionCall);
  }
  // Both ends of the permitted range of lengths, 32767 and 1, must be accepted.
  auto longest = RecordFile::CreateOwn("long.dat", kMaxRecordLength);
  auto shortest = RecordFile::CreateOwn("short.dat", 1);
  shortest->Write(3, Bytes("z"));
  EXPECT_EQ(fs::file_size("short.dat"), 3u);
}

// Writes record `number` of 48 bytes where files may not grow beyond
// `limit` bytes: 0 written, 1 "Disk full", 2 another error.
int WriteWithSizeLimit(std::size_t limit, int32_t number) {
  return RunWithFileSizeLimit(limit, [number] {
    auto file = RecordFile::CreateOwn("limited.dat", 48);
    file->Write(1, Bytes(std::string(48, 'r')));
    file->Write(number, Bytes(std::string(48, 'r')));
    file->Close();
  });
}

TEST_F(RecordFileTest, AShortWriteIsDiskFull) {
  // Record 2 ends at byte 96, within the limit of 100.
  EXPECT_EQ(WriteWithSizeLimit(100, 2), 0);
  // Record 3 needs bytes 96 to 143, of which only 96 to 99 fit: the 4 bytes found below. That
  // check must precede the next call, which creates the file anew.
  EXPECT_EQ(WriteWithSizeLimit(100, 3), 1);
  EXPECT_EQ(ScopedTempDir::ReadFile("limited.dat"),
            std::string(48, 'r') + Zeros(48) + std::string(4, 'r'))
      << "what could be written stays";
  // Record 10 would start at byte 432, wholly beyond the limit.
  EXPECT_EQ(WriteWithSizeLimit(100, 10), 1);
}

TEST_F(RecordFileTest, TheMappingFollowsEveryWrite) {
  constexpr int kLength = kMaxRecordLength;
  auto file = RecordFile::CreateOwn("work.dat", kLength);
  // An empty file still maps: the result is an empty span, not the nullopt that means no mapping.
  const auto empty = file->MappedContents();
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->size(), 0u);
  // Far past the first window of the mapping, so it has to grow.
  for (const int32_t n : {1, 2, 40, 100, 300, 3}) {
    const std::string text = "r" + std::to_string(n);
    file->Write(n, Record(text, kLength));
    // Fetched again after each write, since an earlier span keeps its old length and may be
    // invalid once the mapping grows. The last number, 3, falls inside the file and leaves its
    // size alone.
    const auto mapped = file->MappedContents();
    ASSERT_TRUE(mapped.has_value());
    ASSERT_EQ(mapped->size(), fs::file_size("work.dat"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->data()) +
                              static_cast<std::size_t>(n - 1) * kLength,
                          4),
              text + std::string(4 - text.size(), ' '));
  }
  const auto mapped = file->MappedContents();
  EXPECT_EQ(mapped->size(), 300u * kLength);
  EXPECT_EQ(mapped->data()[static_cast<std::size_t>(39) * kLength], 'r');
  // Index 200 is record 201, which was skipped and never written.
  EXPECT_EQ(mapped->data()[static_cast<std::size_t>(200) * kLength], 0);
}

TEST_F(RecordFileTest, ClosingTwiceAndClosingAllFiles) {
  auto file = RecordFile::CreateOwn("work.dat", 8);
  file->Close();
  file->Close();
  EXPECT_FALSE(file->MappedContents().has_value());
  auto other = RecordFile::CreateOwn("other.dat", 8);
  // Closes `other` while its object still exists; the destructor then closes it once more, which
  // must do no harm.
  CloseAllFiles();
  EXPECT_FALSE(other->MappedContents().has_value());
}

TEST_F(RecordFileTest, ReadingAndWritingNoticeASignal) {
  auto file = RecordFile::CreateOwn("work.dat", 8);
  InstallSignalHandlers();
  // The handler has run by the time raise returns, so the signal is already pending when Write
  // begins.
  raise(SIGTERM);
  EXPECT_THROW(file->Write(1, Bytes("12345678")), Interrupted);
  EXPECT_EQ(fs::file_size("work.dat"), 0u) << "nothing written";
  raise(SIGHUP);
  EXPECT_THROW(Read(*file, 1), Interrupted);
  // Must not throw: the Interrupted above used up the signal, so one signal stops one operation.
  Read(*file, 1);
}

}  // namespace
}  // namespace common
