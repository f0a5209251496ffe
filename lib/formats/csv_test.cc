/*
 * Checks the CSV writer field by field and the reader through whole texts. The reader tests
 * compare the fields and the starting line of every row, then the problem, if one is expected,
 * with its line and message. The signal test calls CsvReader directly, since ReadCsv gives no
 * chance to act between two rows.
 */
#include "formats/csv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "base/signal_flags.h"

namespace common {
namespace {

TEST(CsvFieldTest, QuotesOnlyWhatMustBeQuoted) {
  struct Case {
    const char* text;
    const char* field;
  };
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

TEST(CsvFieldTest, TextCellsKeepTheirTextThroughTheMark) {
  struct Case {
    const char* text;
    const char* plain;
    const char* safe;
  };
  // The plain and safe columns differ only where the text itself starts with =, +, - or @.
  const Case cases[] = {
      {"FIRE", "FIRE", "FIRE"},
      {"", "", ""},
      {"'", "'", "'"},
      {"=1+2", "=1+2", "'=1+2"},
      {"+CALL", "+CALL", "'+CALL"},
      {"-5 DB PAD", "-5 DB PAD", "'-5 DB PAD"},
      {"@SUM(A1)", "@SUM(A1)", "'@SUM(A1)"},
      {" =X", " =X", " =X"},
      {"'76 CHEVY", "'76 CHEVY", "'76 CHEVY"},
      {"'-X", "''-X", "''-X"},
      {"''", "'''", "'''"},
      {"=A,B", "\"=A,B\"", "\"'=A,B\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvTextField(c.text, false), c.plain) << c.text;
    EXPECT_EQ(CsvTextField(c.text, true), c.safe) << c.text;
    // Read back (unquoted as a reader does), both give the text.
    for (const bool safe : {false, true}) {
      std::string field = CsvTextField(c.text, safe);
      if (field.starts_with('"')) {
        // Undoes the outer quotes only; no text in the table holds a double quote that would need
        // more.
        field = field.substr(1, field.size() - 2);
      }
      EXPECT_EQ(CsvCellText(field), c.text) << c.text << " safe " << safe;
    }
  }
}

using Rows = std::vector<std::vector<std::string>>;

Rows Fields(const CsvText& csv) {
  Rows rows;
  for (const CsvRow& row : csv.rows) rows.push_back(row.fields);
  return rows;
}

std::vector<int> Lines(const CsvText& csv) {
  std::vector<int> lines;
  for (const CsvRow& row : csv.rows) lines.push_back(row.line);
  return lines;
}

TEST(CsvReaderTest, ByteOrderMarkAndLineEndsReadTheSame) {
  const Rows expected = {{"a", "b", ""}, {"1", " two ", "3"}};
  // All of these stand for the same two rows. The byte-order mark is a literal of its own because
  // a hexadecimal escape runs on over hexadecimal digits, and the a after it would be taken as
  // one.
  const char* const texts[] = {
      "a,b,\n1, two ,3\n",
      "a,b,\r\n1, two ,3\r\n",
      "a,b,\r1, two ,3\r",
      "a,b,\n1, two ,3",
      "\xEF\xBB\xBF"
      "a,b,\r\n1, two ,3",
      "\"a\",\"b\",\"\"\r\n\"1\",\" two \",3\r\n",
  };
  for (const char* text : texts) {
    const CsvText csv = ReadCsv(text);
    EXPECT_EQ(Fields(csv), expected) << text;
    EXPECT_EQ(Lines(csv), (std::vector<int>{1, 2})) << text;
    EXPECT_FALSE(csv.problem) << text;
  }
}

TEST(CsvReaderTest, QuotedFieldsHoldCommasQuotesAndLineEnds) {
  // In the first row, "A, ""B""" reads as A, "B" and the third field keeps its CR LF. In the
  // third, the quote in a"b is an ordinary character, because the field does not start with it.
  const CsvText csv = ReadCsv(
      "x,\"A, \"\"B\"\"\",\"two\r\nlines\"\n"
      "\n"
      "y,a\"b,\"\"\n"
      "z,\"\"\"\"");
  EXPECT_EQ(Fields(csv), (Rows{{"x", "A, \"B\"", "two\r\nlines"},
                               {""},
                               {"y", "a\"b", ""},
                               {"z", "\""}}));
  // The row after a field of two lines starts on line 3.
  EXPECT_EQ(Lines(csv), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_FALSE(csv.problem);
  // A text with nothing in it has no rows, unlike an empty line, which is a row of one empty
  // field.
  EXPECT_TRUE(ReadCsv("").rows.empty());
  EXPECT_TRUE(ReadCsv("\xEF\xBB\xBF").rows.empty());
}

TEST(CsvReaderTest, BadQuotingStopsTheReadingAtItsLine) {
  struct Case {
    // A string and not a pointer, because the last case is put together at run time.
    std::string text;
    std::size_t rows;
    int line;
    const char* message;
  };
  // An unclosed quote is reported on the line where it opens, 2, though two more line ends follow.
  // Text after a closing quote is reported on the line of that quote: 3 in the third case, whose
  // row starts on 2. Too many fields are reported on the line where the row starts, 4.
  const Case cases[] = {
      {"a,b\n1,\"open\n\n", 1, 2,
       "a quoted field is not closed before the end"},
      {"a,b\n1,\"ok\"x,2\n3,4\n", 1, 2,
       "text after the closing quote of a field"},
      {"a\n\"x\ny\"z\n", 1, 3, "text after the closing quote of a field"},
      // A row's fields are bounded: 256 are read, one more stops it.
      {"a\n\n1,2\n" + std::string(kMaxCsvFields, ',') + "\nb\n", 3, 4,
       "more than 256 fields in a row"},
  };
  for (const Case& c : cases) {
    const CsvText csv = ReadCsv(c.text);
    EXPECT_EQ(csv.rows.size(), c.rows) << c.text;
    // Stops the test here if there is no problem, as the lines below look into it.
    ASSERT_TRUE(csv.problem) << c.text;
    EXPECT_EQ(csv.problem->line, c.line) << c.text;
    EXPECT_EQ(csv.problem->message, c.message) << c.text;
  }
}

TEST(CsvReaderTest, ASignalIsTakenBetweenRows) {
  // Must come before the raise: without a handler, SIGTERM would end the test program.
  InstallSignalHandlers();
  CsvReader reader("a\nb\n");
  CsvRow row;
  // The first row is read before the signal, so the throw below comes from a reader that is part
  // way through its text.
  ASSERT_TRUE(reader.Next(row));
  std::raise(SIGTERM);
  EXPECT_THROW(reader.Next(row), Interrupted);
}

TEST(CsvReaderTest, ARowHoldsUpTo256Fields) {
  // 255 commas separate 256 empty fields, the most a row may hold; one comma more would be a
  // problem.
  const CsvText most = ReadCsv(std::string(kMaxCsvFields - 1, ','));
  ASSERT_EQ(most.rows.size(), 1u);
  EXPECT_EQ(most.rows[0].fields.size(), kMaxCsvFields);
  EXPECT_FALSE(most.problem);
}

}  // namespace
}  // namespace common
