/*
 * Checks how CutExportLine splits a line into text fields and how HoldsFrequencyText judges a
 * frequency field. The fields are cut by column, so the expected values depend on exact byte
 * counts. Full-width input comes from the Line helper, while the squelch and short-line tests
 * spell out their lines.
 */
#include "formats/export_line.h"

#include <gtest/gtest.h>

namespace common {
namespace {

// A full-width line: columns 1-6, frequency 7-16, mode 18, description
// 22-46, date 48-55, then the tail: the time from column 57 and the
// squelch at the end.
std::string Line(std::string_view frequency, char mode,
                 std::string_view description, std::string_view date,
                 std::string_view tail) {
  // Six bytes, so that a ten-byte frequency lands in columns 7-16. Nothing is padded here: a
  // shorter piece would shift the fields behind it.
  std::string line = "  1:  ";
  line += frequency;
  line += ' ';
  line += mode;
  line += "   ";
  line += description;
  line += ' ';
  line += date;
  line += tail;
  return line;
}

TEST(ExportLineTest, CutsTheFixedColumns) {
  const std::string line = Line(" 145.50000", 'N', "POLICE DISPATCH          ",
                                "06/14/91", " 12:01:00   5");
  // One padding blank after the six leading bytes puts the 1 at index 7, column 8. This confirms
  // the helper's layout before anything is cut.
  ASSERT_EQ(line.find("145.5"), 7u);
  const ExportLine cut = CutExportLine(line);
  EXPECT_EQ(cut.frequency, "145.50000");
  EXPECT_EQ(cut.mode, "N");
  EXPECT_EQ(cut.description, "POLICE DISPATCH          ");
  EXPECT_EQ(cut.date, "06/14/91");
  EXPECT_EQ(cut.time, "12:01:00");
  EXPECT_EQ(cut.squelch, "5");
  // With 59 bytes only columns 57-59 of the time are left; with 56 the line ends before the time
  // begins.
  EXPECT_EQ(CutExportLine(line.substr(0, 59)).time, "12:");
  EXPECT_EQ(CutExportLine(line.substr(0, 56)).time, "");
}

TEST(ExportLineTest, KeepsTrailingBlanksOfTheFrequency) {
  EXPECT_EQ(CutExportLine(Line("146.5200  ", 'A', std::string(25, 'x'),
                               "01/01/92", " 12"))
                .frequency,
            "146.5200  ");
  // The trimming is one-sided: blanks in front of the text go, those behind it stay.
  EXPECT_EQ(CutExportLine(Line("  146.5200", 'A', std::string(25, 'x'),
                               "01/01/92", " 12"))
                .frequency,
            "146.5200");
}

TEST(ExportLineTest, SquelchIsTheLastThreeBytesWhereverTheyFall) {
  struct Case {
    std::string line;
    std::string squelch;
  };
  // The literal with the control bytes is split because a hex escape takes all hex digits that
  // follow and would swallow the 9.
  const Case cases[] = {
      {"whatever tail 12", "12"},  // a blank, 1, 2
      {"whatever   7", "7"},       // two blanks and 7
      {"whatever123", "123"},
      {"whatever   ", ""},  // three blanks
      {"ab", "ab"},         // shorter than three bytes: the whole line
      {"", ""},
      {"\t\x01"
       "9",
       "9"},  // control bytes count as blanks
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutExportLine(c.line).squelch, c.squelch) << c.line;
  }
}

TEST(ExportLineTest, ShortLinesGiveWhatIsThere) {
  struct Case {
    std::string line;
    std::string frequency, mode, description, date;
  };
  // In "123456  145.525  N" columns 7-16 hold two blanks, the number and one blank, which stays in
  // the expected frequency; column 17 is a blank and N is column 18.
  const Case cases[] = {
      {"", "", "", "", ""},
      {"123456", "", "", "", ""},
      {"123456  145.5", "145.5", "", "", ""},
      {"123456  145.525  N", "145.525 ", "N", "", ""},
      {"123456  145.525  N   FIRE", "145.525 ", "N", "FIRE", ""},
      {"      1234567890 U   " + std::string(25, 'd') + " 12/3", "1234567890",
       "U", std::string(25, 'd'), "12/3"},
  };
  for (const Case& c : cases) {
    const ExportLine cut = CutExportLine(c.line);
    EXPECT_EQ(cut.frequency, c.frequency) << c.line;
    EXPECT_EQ(cut.mode, c.mode) << c.line;
    EXPECT_EQ(cut.description, c.description) << c.line;
    EXPECT_EQ(cut.date, c.date) << c.line;
  }
}

TEST(ExportLineTest, TakesBytesAsTheyAre) {
  // One high byte and nine characters make ten, so the later fields keep their columns. The high
  // byte must not pass for a leading blank, as it could if a signed char were compared with a
  // blank.
  const std::string line = Line(
      "\x82"
      "145.5abc ",
      'n', std::string(25, '\xe9'), "date\x01xyz", "");
  const ExportLine cut = CutExportLine(line);
  EXPECT_EQ(cut.frequency,
            "\x82"
            "145.5abc ");
  EXPECT_EQ(cut.mode, "n");
  EXPECT_EQ(cut.description, std::string(25, '\xe9'));
  EXPECT_EQ(cut.date, "date\x01xyz");
}

// The rule of the fields that hold no frequency text: the blanks that pad
// the field are not part of its text.
TEST(ExportLineTest, FieldsWithAndWithoutAFrequencyText) {
  struct Case {
    std::string field;
    bool holds;
  };
  // An inner blank alone does not settle the answer: "1 2  3    " holds a text, "1   2     " does
  // not. The case with the NUL passes its length, since a plain literal would end there.
  const Case cases[] = {
      {"3.85000   ", true},
      {"7.035     ", true},
      {"146.52    ", true},
      {"146.52000 ", true},
      {"1240.50000", true},
      {"1 2  3    ", true},
      {"", false},
      {"          ", false},
      {"14N.5     ", false},
      {std::string("3.85\0"
                   "0    ",
                   10),
       false},
      {"1   2     ", false},
      {"146.52   x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HoldsFrequencyText(c.field), c.holds) << '"' << c.field << '"';
  }
}

}  // namespace
}  // namespace common
