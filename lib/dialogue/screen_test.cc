/*
 * Drives the Screen model through writes, line ends, placements and clears, and checks the cursor,
 * the cells, the scroll count and the observer's events. Cursor rules are tested as short scripts
 * of steps on a fresh screen; tests of cell contents call the screen directly and read whole rows
 * back. Much of it concerns the edges: the pending wrap behind column 80, the scroll at row 24,
 * and row 25, which stays put.
 */
#include "dialogue/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/screen_row.h"

namespace common {
namespace {

std::string Blanks(int count) { return std::string(count, ' '); }
// `start` must fit in 80 characters, or the count of blanks would be negative.
std::string Row(std::string_view start) {
  return std::string(start) +
         Blanks(Screen::kColumns - static_cast<int>(start.size()));
}
// The character at position n, from 1, is (n - 1) % 10, so a lost or shifted one shows up: the
// 80th is 9 and the 81st is 0 again.
std::string Digits(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

// A step of a script run on a fresh screen.
struct Step {
  enum Kind { kWrite, kLineEnd, kPlace, kClear } kind;
  // `text` counts for a write, `row` and `column` for a placement; the other kinds ignore them.
  std::string text;
  int row = 0;
  int column = 0;
};
Step Write(std::string text) { return {Step::kWrite, std::move(text)}; }
Step LineEnd() { return {Step::kLineEnd, ""}; }
Step Place(int row, int column) { return {Step::kPlace, "", row, column}; }

void RunSteps(Screen& screen, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::kWrite:
        screen.Write(step.text);
        break;
      case Step::kLineEnd:
        screen.LineEnd();
        break;
      case Step::kPlace:
        screen.Place(step.row, step.column);
        break;
      case Step::kClear:
        screen.Clear();
        break;
    }
  }
}

struct CursorCase {
  const char* name;
  std::vector<Step> steps;
  int row;
  int column;
  uint64_t scrolls;
};

TEST(ScreenTest, CursorAfterWritesWrapsAndScrolls) {
  // In the wrap on row 24, the a fills column 80 and leaves the wrap pending; the b then scrolls
  // once and lands in column 1, which puts the cursor at 2.
  const std::vector<CursorCase> cases = {
      {"80 characters leave a pending wrap", {Write(Digits(80))}, 1, 81, 0},
      {"the next character wraps first", {Write(Digits(81))}, 2, 2, 0},
      {"80 characters and a line end leave no empty row",
       {Write(Digits(80)), LineEnd()},
       2,
       1,
       0},
      {"79 characters and a line end", {Write(Digits(79)), LineEnd()}, 2, 1, 0},
      {"two line ends", {Write("x"), LineEnd(), LineEnd()}, 3, 1, 0},
      {"a line end on row 24 scrolls", {Place(24, 5), LineEnd()}, 24, 1, 1},
      {"a wrap on row 24 scrolls", {Place(24, 80), Write("ab")}, 24, 2, 1},
      {"a pending wrap on row 24 and a line end scroll once",
       {Place(24, 1), Write(Digits(80)), LineEnd()},
       24,
       1,
       1},
      {"a line end on row 25 stays on row 25",
       {Place(25, 10), LineEnd()},
       25,
       1,
       0},
      {"a wrap on row 25 stays on row 25",
       {Place(25, 79), Write("abc")},
       25,
       2,
       0},
      {"placing at column 81 is a pending wrap",
       {Place(3, 81), Write("a")},
       4,
       2,
       0},
  };
  for (const CursorCase& c : cases) {
    Screen screen;
    RunSteps(screen, c.steps);
    EXPECT_EQ(screen.row(), c.row) << c.name;
    EXPECT_EQ(screen.column(), c.column) << c.name;
    EXPECT_EQ(screen.PrintColumn(), c.column - 1) << c.name;
    EXPECT_EQ(screen.scroll_count(), c.scrolls) << c.name;
  }
}

TEST(ScreenTest, WrappedTextContinuesOnTheNextRow) {
  Screen screen;
  screen.Write(Digits(85));
  EXPECT_EQ(RowText(screen, 1), Digits(80));
  EXPECT_EQ(RowText(screen, 2), Row("01234"));
}

TEST(ScreenTest, ScrollMovesRowsOneToTwentyFourAndKeepsRowTwentyFive) {
  Screen screen;
  screen.Place(25, 1);
  screen.Write("status");
  screen.Place(1, 1);
  for (int row = 1; row <= 24; ++row) {
    screen.Write("row " + std::to_string(row));
    // Row 24 gets no line end here, so the one after the loop causes the single scroll.
    if (row < 24) screen.LineEnd();
  }
  screen.LineEnd();
  screen.Write("new");
  EXPECT_EQ(screen.scroll_count(), 1u);
  EXPECT_EQ(RowText(screen, 1), Row("row 2"));
  EXPECT_EQ(RowText(screen, 23), Row("row 24"));
  EXPECT_EQ(RowText(screen, 24), Row("new"));
  EXPECT_EQ(RowText(screen, 25), Row("status"));
}

TEST(ScreenTest, RowTwentyFiveWrapsOntoItself) {
  Screen screen;
  screen.Place(24, 1);
  screen.Write("above");
  screen.Place(25, 1);
  screen.Write(Digits(80) + "abc");
  // The wrap returns to column 1 without blanking the row, so abc covers the first three digits
  // and the other 77 stay.
  EXPECT_EQ(RowText(screen, 25), "abc" + Digits(80).substr(3));
  EXPECT_EQ(RowText(screen, 24), Row("above"));
  EXPECT_EQ(screen.scroll_count(), 0u);
}

TEST(ScreenTest, ClearBlanksTheTextWindowOnly) {
  Screen screen;
  screen.Write("top");
  screen.Place(25, 3);
  screen.Write("bottom");
  screen.Clear();
  EXPECT_EQ(RowText(screen, 1), Blanks(80));
  EXPECT_EQ(RowText(screen, 25), Row("  bottom"));
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(ScreenTest, ControlBytesAreStoredLikeCharacters) {
  Screen screen;
  // The length is given because the zero byte would otherwise end the string after three bytes.
  screen.Write(std::string("a\r\n\0b", 5));
  EXPECT_EQ(RowText(screen, 1), Row(std::string("a\r\n\0b", 5)));
  EXPECT_EQ(screen.column(), 6);
}

// Records the observer events as text.
class EventLog : public ScreenObserver {
 public:
  // Runs are joined without a mark, so the log shows their order but not where one ends and the
  // next begins.
  void OnWrite(std::string_view run) override { log += run; }
  void OnNewRow() override { log += "|"; }
  void OnClear() override { log += "[clear]"; }
  void OnPlace(int from_row, int row, int column) override {
    log += '[';
    log += std::to_string(from_row);
    log += '>';
    log += std::to_string(row);
    log += ',';
    log += std::to_string(column);
    log += ']';
  }
  std::string log;
};

TEST(ScreenTest, ObserverSeesEveryChangeInOrder) {
  EventLog events;
  Screen screen(events);
  const uint64_t version = screen.version();
  screen.Write(std::string(80, 'x'));
  // Uses up the pending wrap, so a single new row is reported.
  screen.LineEnd();
  // The 81 bytes come as two runs with a new row between them. This leaves the cursor on row 3,
  // which the placement then reports as the row it came from.
  screen.Write(std::string(80, 'y') + "z");
  screen.Place(7, 3);
  screen.Clear();
  EXPECT_EQ(events.log, std::string(80, 'x') + "|" + std::string(80, 'y') +
                            "|z[3>7,3][clear]");
  EXPECT_GT(screen.version(), version);
}

}  // namespace
}  // namespace common
