/*
 * Runs the print rules against two kinds of target. FakeTextFile has no line limit and keeps its
 * bytes, so the file tests compare exactly what was written. The screen tests print to a scripted
 * console and look at where the cursor ends up, and in one test at the rows themselves. Table rows
 * that print get a new target, so no column carries over.
 */
#include "base/output_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/console.h"
#include "testing/screen_row.h"
#include "testing/scripted_console.h"

namespace common {
namespace {

// Mimics a text file opened for writing: the PrintColumn counts the bytes
// of code 32 or more since the last CR; the line end is CR LF.
class FakeTextFile : public OutputTarget {
 public:
  int PrintColumn() const override { return column_; }
  // Returning 0 switches off the fit test, the line end in place of a zone, and the modulo in
  // MoveToColumn.
  int LineWidth() const override { return 0; }
  // Counts in its own loop instead of calling FileColumnAfter, so the columns expected here do not
  // rest on that function.
  void WriteBytes(std::string_view bytes) override {
    for (char c : bytes) {
      if (c == '\r') {
        column_ = 0;
      } else if (static_cast<uint8_t>(c) >= 32) {
        ++column_;
      }
    }
    bytes_.append(bytes);
  }
  void WriteLineEnd() override { WriteBytes("\r\n"); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  int column_ = 0;
};

std::string Blanks(int count) { return std::string(count, ' '); }

TEST(OutputTargetFileTest, ZonesAndTheHeaderExample) {
  // The 9 letters and 5 blanks reach column 14; 6 and 4 more bytes reach 24, and 4 blanks reach
  // 28.
  FakeTextFile file;
  PrintText(file, "Frequency", AfterItem::kNextZone);
  EXPECT_EQ(file.PrintColumn(), 14);
  PrintText(file, " Hits ", AfterItem::kStay);
  PrintText(file, " Sql", AfterItem::kNextZone);
  EXPECT_EQ(file.PrintColumn(), 28);
  PrintText(file, "Mode", AfterItem::kEndLine);
  EXPECT_EQ(file.bytes(), "Frequency" + Blanks(5) + " Hits " + " Sql" +
                              Blanks(4) + "Mode\r\n");
  EXPECT_EQ(file.PrintColumn(), 0);
}

TEST(OutputTargetFileTest, ZoneAdvanceWritesOneToFourteenBlanksWithoutLimit) {
  for (int start : {0, 13, 14, 55, 56, 70, 79, 80, 200}) {
    FakeTextFile file;
    file.WriteBytes(std::string(start, 'x'));
    PrintText(file, "", AfterItem::kNextZone);
    // At the start of a zone the remainder is 0, so a full 14 blanks follow; from 13 it is one
    // blank.
    const int blanks = 14 - start % 14;
    EXPECT_EQ(file.bytes(), std::string(start, 'x') + Blanks(blanks))
        << "from " << start;
  }
}

TEST(OutputTargetFileTest, LongItemsAreNeverPrecededByALineEnd) {
  FakeTextFile file;
  file.WriteBytes(Blanks(75));
  PrintText(file, "0123456789", AfterItem::kStay);
  EXPECT_EQ(file.bytes(), Blanks(75) + "0123456789");
  EXPECT_EQ(file.PrintColumn(), 85);
}

TEST(OutputTargetFileTest, ControlBytesOtherThanCrDoNotCount) {
  FakeTextFile file;
  PrintText(file, "ab\ncd\x1a", AfterItem::kNextZone);
  EXPECT_EQ(file.bytes(), "ab\ncd\x1a" + Blanks(10));
}

TEST(OutputTargetFileTest, FileColumnCountsPrintedBytesBehindTheLastCr) {
  struct Case {
    int column;
    std::string bytes;
    int after;
  };
  // Bytes from 0x80 up count as printed, which needs an unsigned comparison. A zero byte does not
  // count: 5 plus a and b is 7.
  const Case cases[] = {
      {0, "", 0},
      {7, "", 7},
      {3, "abc", 6},
      {3, "a\tb\nc\x01\x1a", 6},
      {9, "ab\rcd", 2},
      {9, "\r", 0},
      {9, "x\r\r\n", 0},
      {0, "\xb0\xff \x7f", 4},
      {5, std::string("a\0b", 3), 7},
      {2, "a\rb\tc\rde\x02f", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileColumnAfter(c.column, c.bytes), c.after) << c.bytes;
  }
}

TEST(OutputTargetFileTest, NumbersHaveASignBlankAndATrailingBlank) {
  FakeTextFile file;
  PrintNumber(file, 5, AfterItem::kStay);
  PrintNumber(file, -12, AfterItem::kStay);
  PrintNumber(file, 0, AfterItem::kStay);
  PrintNumber(file, 100000, AfterItem::kEndLine);
  // Two blanks stand before the 0: the one that ends -12 and the sign blank of the 0 itself.
  EXPECT_EQ(file.bytes(), " 5 -12  0  100000 \r\n");
}

struct MoveCase {
  int from;
  int column;
  std::string written;
};

TEST(OutputTargetFileTest, MoveToColumn) {
  // Column 16 is target 15: from 10 that takes 5 blanks, from 20 a line end and 15 blanks. Column
  // 100 takes 99 blanks, as no width folds it back.
  const std::vector<MoveCase> cases = {
      {10, 16, Blanks(5)},  {15, 16, ""}, {20, 16, "\r\n" + Blanks(15)},
      {3, 0, "\r\n"},       {0, -5, ""},  {0, 1, ""},
      {0, 100, Blanks(99)},
  };
  for (const MoveCase& c : cases) {
    FakeTextFile file;
    file.WriteBytes(std::string(c.from, 'x'));
    MoveToColumn(file, c.column);
    EXPECT_EQ(file.bytes(), std::string(c.from, 'x') + c.written)
        << "to " << c.column << " from " << c.from;
  }
}

// On the screen: where the cursor stands after an item printed with the
// cursor at `column` of row 1.
struct ScreenCase {
  const char* name;
  int column;
  std::string text;
  AfterItem after;
  int row;
  // 81 means that the row is full and the wrap still pending: the cursor has not yet moved to the
  // next row.
  int end_column;
};

TEST(OutputTargetScreenTest, FitTestAndZones) {
  // The print column is one less than the cursor column. From 75, 80 - 74 = 6 places are too few
  // for 10 characters; from 71 exactly 10 are left. A zone from 56 needs 1 + 14 places and has 25;
  // from 57 it needs 14 + 14, has 24 and becomes a line end.
  const std::vector<ScreenCase> cases = {
      {"10 characters at column 75 start a new line", 75, "0123456789",
       AfterItem::kStay, 2, 11},
      {"10 characters at column 71 fit", 71, "0123456789", AfterItem::kStay, 1,
       81},
      {"a long text at column 1 wraps", 1, std::string(100, 'x'),
       AfterItem::kStay, 2, 21},
      {"a text that fills the line, then a line end", 1, std::string(80, 'x'),
       AfterItem::kEndLine, 2, 1},
      {"a zone from column 1", 1, "", AfterItem::kNextZone, 1, 15},
      {"a zone from column 14", 14, "", AfterItem::kNextZone, 1, 15},
      {"a zone from column 15", 15, "", AfterItem::kNextZone, 1, 29},
      {"a zone from column 43", 43, "", AfterItem::kNextZone, 1, 57},
      {"a zone from column 56", 56, "", AfterItem::kNextZone, 1, 57},
      {"no zone from column 57", 57, "", AfterItem::kNextZone, 2, 1},
      {"no zone from column 70", 70, "", AfterItem::kNextZone, 2, 1},
      {"no zone in a pending wrap", 71, "0123456789", AfterItem::kNextZone, 2,
       1},
      {"an item in the pending wrap starts a new line", 81, "ab",
       AfterItem::kStay, 2, 3},
  };
  for (const ScreenCase& c : cases) {
    ScriptedConsole scripted("");
    Console& console = scripted.console();
    console.screen().Place(1, c.column);
    PrintText(console, c.text, c.after);
    EXPECT_EQ(console.screen().row(), c.row) << c.name;
    EXPECT_EQ(console.screen().column(), c.end_column) << c.name;
  }
}

TEST(OutputTargetScreenTest, FitTestMovesTheWholeItem) {
  ScriptedConsole scripted("");
  Console& console = scripted.console();
  console.PlaceCursor(1, 75);
  PrintText(console, "0123456789", AfterItem::kStay);
  // An item that merely wrapped would leave its first six characters in row 1, so that row must be
  // blank.
  EXPECT_EQ(RowText(console.screen(), 1), Blanks(80));
  EXPECT_EQ(RowText(console.screen(), 2), "0123456789" + Blanks(70));
}

TEST(OutputTargetScreenTest, MoveToColumn) {
  struct Case {
    int from_column;
    int column;
    int row;
    int end_column;
  };
  // Column 81 folds to target 80 % 80 = 0: nothing to do from column 1, a line end from column 5.
  // In the pending wrap the print column is 80, past target 79, so column 80 is reached one row
  // down.
  const std::vector<Case> cases = {
      {11, 16, 1, 16}, {16, 16, 1, 16}, {21, 16, 2, 16},
      {1, 81, 1, 1},   {5, 81, 2, 1},   {81, 80, 2, 80},
  };
  for (const Case& c : cases) {
    ScriptedConsole scripted("");
    Console& console = scripted.console();
    console.screen().Place(1, c.from_column);
    MoveToColumn(console, c.column);
    EXPECT_EQ(console.screen().row(), c.row)
        << c.column << " from " << c.from_column;
    EXPECT_EQ(console.screen().column(), c.end_column)
        << c.column << " from " << c.from_column;
  }
}

}  // namespace
}  // namespace common
