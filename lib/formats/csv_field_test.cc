/*
 * Checks the quoting of single CSV fields, and that a text cell written plain or safe gives its
 * text back through CsvCellText.
 */
#include "formats/csv_field.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(CsvFieldTest, QuotesOnlyWhatMustBeQuoted) {
  struct Case {
    const char* text;
    const char* field;
  };
  // A comma, a double quote, CR or LF brings quotes; blanks, semicolons, single quotes and UTF-8
  // bytes do not. A text of one double quote becomes four: the outer pair and the doubled one.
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
  // A blank before = means the text does not start as a formula, so it gets no mark. Two single
  // quotes look like a marked text and become three in both forms.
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
      // Taking off the outer quotes is enough here because no text in the table holds a double
      // quote; a doubled one would stay doubled.
      if (field.starts_with('"')) {
        field = field.substr(1, field.size() - 2);
      }
      EXPECT_EQ(CsvCellText(field), c.text) << c.text << " safe " << safe;
    }
  }
}

}  // namespace
}  // namespace common
