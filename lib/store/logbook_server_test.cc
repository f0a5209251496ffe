#include "store/logbook_server.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "store/postgres_db.h"

namespace common {
namespace {

TEST(LogbookServerTest, WhichDbIsAServer) {
  const struct {
    const char* db;
    bool server;
  } cases[] = {
      {"postgresql://club.example/logbook", true},
      {"postgres:///logbook?host=/run/pg", true},
      {"host=/run/pg dbname=logbook", true},
      {"service=club", true},
      {"dbname = logbook", true},
      // File names, however odd.
      {"logbook.db", false},
      {"./host=x", false},
      {"night=1.db", false},
      {"=x", false},
      {"postgresql:x", false},
      {"/data/postgresql://x", false},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(IsServerLogbook(one.db), one.server) << one.db;
  }
}

TEST(LogbookServerTest, APasswordIsRefusedUnsaid) {
  for (const char* db :
       {"postgresql://user:s3cret@localhost/logbook",
        "host=/nowhere password=s3cret", "postgresql:///x?password=s3cret"}) {
    try {
      ServerLogbook logbook(db, LogbookAccess::kRead);
      ADD_FAILURE() << db;
    } catch (const Failure& failure) {
      const std::string message = failure.what();
      EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
      EXPECT_NE(message.find("PGPASSFILE"), std::string::npos) << message;
    }
  }
}

TEST(LogbookServerTest, NightsAsTheFileHasThem) {
  EXPECT_EQ(NightsCovered({{3, 5}, {1, 2}, {4, 4}, {8, 8}}),
            (std::vector<Day>{1, 2, 3, 4, 5, 8}));
}

TEST(CopyRowsTest, FieldsEscapedForTheTextFormat) {
  CopyRows rows;
  rows.Int(-7).Text("a\tb\\c\nd\re").Null().Bytes(std::string("\0\xff\\", 3));
  rows.EndRow();
  rows.Bytes("").EndRow();
  EXPECT_EQ(rows.text(), "-7\ta\\tb\\\\c\\nd\\re\t\\N\t\\\\x00ff5c\n\\\\x\n");
}

}  // namespace
}  // namespace common
