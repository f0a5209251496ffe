/*
 * Checks what opening a logbook file does to the file and what it refuses: the permission bits of
 * a new one, the message for each unusable path, and the set-ID bits before and after a writing
 * run. Files are named relative to the working directory, under a ScopedTempDir made first in each
 * test. Most logbooks live in a block of their own or as a temporary, so that they are closed
 * before the next step looks at the file.
 */
#include "store/logbook_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "cli/tool.h"
#include "testing/scoped_temp_dir.h"
#include "testing/tool_message_of.h"

namespace common {
namespace {

std::string FailureOf(const std::function<void()>& action) {
  return ToolMessageOf(action);
}

// Masking with 07777 drops the file type but keeps the set-ID bits, which the last test compares.
// When stat fails, the expectation is recorded and the zeroed struct makes the result 0.
mode_t ModeOf(const char* path) {
  struct stat status {};
  EXPECT_EQ(stat(path, &status), 0);
  return status.st_mode & 07777;
}

TEST(LogbookFileTest, ANewLogbookHasTheModeOfANewFile) {
  ScopedTempDir folder;
  // The umask belongs to the whole process, so it is put back before the checks. Here 0666 less
  // 027 gives 0640.
  const mode_t mask = umask(027);
  { Logbook logbook("new.db", LogbookAccess::kCreate); }
  umask(mask);
  EXPECT_EQ(ModeOf("new.db"), 0640u);
  // Made once; opened again it is the same logbook.
  Logbook again("new.db", LogbookAccess::kRead);
  EXPECT_FALSE(again.FindStation("").has_value());
}

TEST(LogbookFileTest, WhatIsRefused) {
  ScopedTempDir folder;
  EXPECT_EQ(FailureOf([] { Logbook("missing.db", LogbookAccess::kRead); }),
            "missing.db: No such file or directory");
  ScopedTempDir::WriteFile("text.db",
                           "not a database at all, but longer "
                           "than the header of one could be...."
                           "................................");
  EXPECT_EQ(FailureOf([] { Logbook("text.db", LogbookAccess::kWrite); }),
            "text.db: file is not a database");
  // An empty file may become a logbook, but is none to read.
  ScopedTempDir::WriteFile("empty.db", "");
  EXPECT_EQ(FailureOf([] { Logbook("empty.db", LogbookAccess::kRead); }),
            "empty.db: not a logbook");
  {
    // The block closes the writer before the file is read again. Version 2 is one above
    // kLogbookSchemaVersion, so raising that constant means changing this number and the message
    // below.
    Logbook newer("newer.db", LogbookAccess::kCreate);
    newer.database().Execute("PRAGMA user_version = 2");
  }
  EXPECT_EQ(FailureOf([] { Logbook("newer.db", LogbookAccess::kRead); }),
            "newer.db: made by a newer logbook (schema version 2; this one "
            "knows versions up to 1)");
  ASSERT_EQ(mkdir("folder.db", 0700), 0);
  EXPECT_EQ(FailureOf([] { Logbook("folder.db", LogbookAccess::kWrite); }),
            "folder.db: Is a directory");
  // A link at a companion file's name is not followed.
  { Logbook made("linked.db", LogbookAccess::kCreate); }
  // symlink fails on a name already taken, so the logbook is closed first, which lets SQLite clear
  // its own -wal file away.
  ASSERT_EQ(symlink("elsewhere", "linked.db-wal"), 0);
  EXPECT_EQ(FailureOf([] { Logbook("linked.db", LogbookAccess::kWrite); }),
            "linked.db-wal: Permission denied");
}

TEST(LogbookFileTest, AWritingRunTakesTheSetUserIdBitOff) {
  ScopedTempDir folder;
  { Logbook made("log.db", LogbookAccess::kCreate); }
  // 06750 is both set-ID bits over 0750. Group execute is on, so a writing run takes both off,
  // while a reading run leaves them.
  ASSERT_EQ(chmod("log.db", 06750), 0);
  { Logbook read("log.db", LogbookAccess::kRead); }
  EXPECT_EQ(ModeOf("log.db"), 06750u);
  { Logbook written("log.db", LogbookAccess::kWrite); }
  EXPECT_EQ(ModeOf("log.db"), 0750u);
  ASSERT_EQ(chmod("log.db", 02640), 0);  // no group execute: kept
  { Logbook written("log.db", LogbookAccess::kWrite); }
  EXPECT_EQ(ModeOf("log.db"), 02640u);
}

}  // namespace
}  // namespace common
