/*
 * Tests the report's mode names in both directions, the rule that tells entry lines from others,
 * and the columns a reader cuts. ModeName and ModeLetter are checked against tables and then
 * against each other, since a report written with one is read back with the other.
 */
#include "formats/report_line.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

TEST(ModeNameTest, NamesTheKnownLettersAndKeepsOthersInPlace) {
  struct Case {
    const char* letter;
    const char* name;
  };
  // Letters are matched by case, so "n" is unknown and keeps its place before two blanks. A tab is
  // a control byte and gives three blanks, the same text as a blank letter.
  const Case cases[] = {{"N", "NFM"}, {"A", " AM"}, {"W", "WFM"},
                        {"C", " CW"}, {"L", "LSB"}, {"U", "USB"},
                        {"n", "n  "}, {" ", "   "}, {"\t", "   "}};
  for (const Case& c : cases) EXPECT_EQ(ModeName(c.letter), c.name);
}

TEST(ModeLetterTest, TurnsNamesBackIntoLetters) {
  struct Case {
    const char* text;
    char letter;
  };
  // Names must match in full and by case: " am" matches no row, so its first character, a blank,
  // is the result.
  const Case cases[] = {{"NFM", 'N'}, {"AM ", 'A'}, {" AM", 'A'}, {" CW", 'C'},
                        {"CW ", 'C'}, {"WFM", 'W'}, {"LSB", 'L'}, {"USB", 'U'},
                        {"FM ", 'F'}, {" am", ' '}, {"am ", 'a'}, {"", ' '},
                        {"nfm", 'n'}};
  for (const Case& c : cases) EXPECT_EQ(ModeLetter(c.text), c.letter);
}

// What the writer puts in the mode columns the reader turns back into the
// same letter, for every printable letter.
TEST(ModeLetterTest, ReadsBackEveryNameTheWriterGives) {
  // Control bytes are left out because they do not come back: a tab is written as three blanks,
  // which read as a blank.
  for (int code = '!'; code <= '~'; ++code) {
    const char letter = static_cast<char>(code);
    EXPECT_EQ(ModeLetter(ModeName(std::string(1, letter))), letter) << letter;
  }
}

// The mark in column 5, whatever the line holds, or a number with a
// decimal point anywhere in columns 1-10, as the writer puts the
// frequencies of 0.1 to 2,100 MHz there.
TEST(EntryLineTest, TheMarkInColumnFiveOrAPointedNumberMakesAnEntry) {
  struct Case {
    const char* line;
    bool entry;
  };
  // Without the mark in column 5, the digits and the one point must make up the whole trimmed
  // field: " 27.185 CB" has 5 digits and a point against 9 characters and fails. "  .  " has no
  // digit, while "    ." passes by its column alone.
  const Case cases[] = {{" 145.50000      7     5    NFM", true},
                        {"1240.50000", true},
                        {"    .", true},
                        {"ABCD.XYZ", true},
                        {" 27.185000", true},
                        {" 27.18500       3     5     AM", true},
                        {" 0.5000000       1", true},
                        {" 3.8500000 ", true},
                        {" 1240.5000      2", true},
                        {"12.3456789", true},
                        {"  98.1    ", true},
                        {"145.", true},
                        {"  .5", true},
                        {"Frequency      Hits  Sql", false},
                        {"", false},
                        {"          ", false},
                        {" 27.185 CB", false},
                        {" 27.18.50 ", false},
                        {" 2718500  ", false},
                        {"  .  ", false},
                        {" -7.18500 ", false},
                        {" 27,18500 ", false}};
  for (const Case& c : cases) EXPECT_EQ(IsEntryLine(c.line), c.entry) << c.line;
}

TEST(EntryLineTest, ColumnsAreCutFromTheLine) {
  const std::string line =
      " 145.50000       7     5    NFM  POLICE DISPATCH                "
      "06/14/91";
  EXPECT_EQ(ColumnText(line, kEntryFrequencyColumns), " 145.50000");
  EXPECT_EQ(ColumnText(line, kEntryModeColumns), "NFM");
  // The writer starts the description in column 34, so the cut from 33 to 57 begins with a blank
  // and holds its first 24 bytes.
  EXPECT_EQ(ColumnText(line, kEntryDescriptionColumns),
            " POLICE DISPATCH         ");
  EXPECT_EQ(ColumnText("1240.5", kEntryModeColumns), "");
}

}  // namespace
}  // namespace common
