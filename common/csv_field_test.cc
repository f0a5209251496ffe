/*
 * Runs one table of inputs through CsvField and compares each result with the exact field
 * expected.
 */
#include "common/csv_field.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(CsvFieldTest, QuotesOnlyWhatMustBeQuoted) {
  struct Case {
    const char* text;
    const char* field;
  };
  // A leading blank, a semicolon, an apostrophe and UTF-8 bytes cause no quoting.
  const Case cases[] = {
      {"", ""},
      {" FIRE DISPATCH", " FIRE DISPATCH"},
      {"A,B", "\"A,B\""},
      {"SAY \"HI\"", "\"SAY \"\"HI\"\"\""},
      {"\"", "\"\"\"\""},
      {"LINE\nTWO", "\"LINE\nTWO\""},
      {"CR\r", "\"CR\r\""},
      {"caf\xC3\xA9;'x'", "caf\xC3\xA9;'x'"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace common
