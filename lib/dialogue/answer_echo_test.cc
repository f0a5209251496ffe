/*
 * Replays successive states of an edited answer through an AnswerEcho and checks what ends up on a
 * Screen. In the table test a case gets its own screen, has its prompt written first and then
 * shows its edits in order, because a redraw depends on what was shown before. Rows, cursor and
 * scroll count are compared once, after the last step. The other test uses the screen's version
 * counter to tell a repeated state from a real change.
 */
#include "dialogue/answer_echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/screen.h"
#include "testing/screen_row.h"

namespace common {
namespace {

// One state of the answer as the line editor leaves it.
struct Edit {
  std::string text;
  // Byte offset into the text, from 0 to text.size(); the upper end is the place behind the last
  // byte.
  std::size_t cursor;
};

// The answer typed so far, the cursor behind it.
Edit Typed(const std::string& text) { return Edit{text, text.size()}; }

struct Case {
  const char* what;
  // Where the prompt is written; the answer starts behind it.
  int prompt_row;
  std::string prompt;
  std::vector<Edit> edits;
  // Calls MoveToEnd after the last edit, as the console does when an answer is finished or broken
  // off.
  bool move_to_end;
  // Rows to check and what they hold (padded with blanks to 80).
  std::vector<std::pair<int, std::string>> rows;
  int cursor_row;
  // Counted from 1. Column 81 means that the row is full and the wrap still pending: the cursor
  // stays on that row until more is written.
  int cursor_column;
  uint64_t scrolls;
};

// The text may have at most 80 bytes; with more, the unsigned subtraction would wrap round to a
// huge blank count.
std::string Row(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

TEST(AnswerEchoTest, EditsShowOnTheScreenBehindThePrompt) {
  // Fills columns 1 to 74, so six bytes of a ten-byte answer fit. On row 25 the other four,
  // "ghij", go over columns 1 to 4 of the same row.
  const std::string a74(74, 'a');
  // In the scrolling case the answer starts at row 24, column 7: 74 bytes fill the row and 26
  // scroll the window once, so the start is now on row 23. The next state has 101 bytes, 74 there
  // and 27 on row 24. An echo that still started at row 24 would draw it one row too low.
  const std::vector<Case> cases = {
      {"typing at the end",
       1,
       "Name? ",
       {Typed("n"), Typed("ni"), Typed("nig")},
       false,
       {{1, "Name? nig"}, {2, ""}},
       1,
       10,
       0},
      {"an insert in the middle redraws from the start",
       3,
       "Name? ",
       {Typed("abd"), {"abd", 2}, {"abcd", 3}},
       false,
       {{3, "Name? abcd"}},
       3,
       10,
       0},
      {"a shorter text blanks what is left",
       1,
       "Name? ",
       {Typed("abcdef"), {"abcdef", 2}, {"abef", 2}},
       false,
       {{1, "Name? abef"}},
       1,
       9,
       0},
      {"clearing the answer",
       1,
       "Name? ",
       {Typed("abc"), Typed("")},
       false,
       {{1, "Name? "}},
       1,
       7,
       0},
      {"moving the cursor draws nothing",
       1,
       "Name? ",
       {Typed("abc"), {"abc", 0}},
       false,
       {{1, "Name? abc"}},
       1,
       7,
       0},
      {"the end after the cursor was moved",
       1,
       "Name? ",
       {Typed("abc"), {"abc", 1}},
       true,
       {{1, "Name? abc"}},
       1,
       10,
       0},
      {"an answer wraps to the next row",
       1,
       std::string(74, 'p'),
       {Typed("abcdefghij"), {"abcdefghij", 0}},
       false,
       {{1, std::string(74, 'p') + "abcdef"}, {2, "ghij"}},
       1,
       75,
       0},
      {"behind a text that fills its row: the pending wrap",
       1,
       std::string(70, 'p'),
       {Typed("abcdefghij"), {"abcdefghij", 0}},
       true,
       {{1, std::string(70, 'p') + "abcdefghij"}, {2, ""}},
       1,
       81,
       0},
      {"behind a prompt that fills its row",
       1,
       std::string(78, 'p') + "? ",
       {Typed("a"), Typed("ab"), Typed("a"), Typed("")},
       false,
       {{1, std::string(78, 'p') + "? "}, {2, ""}},
       1,
       81,
       0},
      {"the start follows the text when the window scrolls",
       24,
       "Name? ",
       {Typed(std::string(100, 'a')), {std::string("X").append(100, 'a'), 1}},
       false,
       {{22, ""},
        {23, std::string("Name? X").append(73, 'a')},
        {24, std::string(27, 'a')}},
       23,
       8,
       1},
      {"row 25 wraps within its row",
       25,
       a74,
       {Typed("abcdefghij"), {"abcdefghij", 0}},
       false,
       {{24, ""}, {25, std::string("ghij").append(70, 'a').append("abcdef")}},
       25,
       75,
       0},
      {"row 25: the cursor behind the wrapped text",
       25,
       a74,
       {Typed("abcdefghij")},
       false,
       {{25, std::string("ghij").append(70, 'a').append("abcdef")}},
       25,
       5,
       0},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.Place(c.prompt_row, 1);
    screen.Write(c.prompt);
    // Made only after the prompt is written, when the cursor stands where the answer begins.
    AnswerEcho echo(screen);
    for (const Edit& edit : c.edits) echo.Show(edit.text, edit.cursor);
    if (c.move_to_end) echo.MoveToEnd();
    for (const auto& [row, text] : c.rows) {
      EXPECT_EQ(RowText(screen, row), Row(text)) << c.what << ", row " << row;
    }
    EXPECT_EQ(screen.row(), c.cursor_row) << c.what;
    EXPECT_EQ(screen.column(), c.cursor_column) << c.what;
    EXPECT_EQ(screen.scroll_count(), c.scrolls) << c.what;
  }
}

// The screen is changed only when what it shows changes.
TEST(AnswerEchoTest, ShowingTheSameStateAgainChangesNothing) {
  Screen screen;
  AnswerEcho echo(screen);
  echo.Show("abc", 1);
  // Read after the first Show, which does draw.
  const uint64_t version = screen.version();
  echo.Show("abc", 1);
  echo.Show("abc", 1);
  EXPECT_EQ(screen.version(), version);
  // The first call moves the cursor from column 2 to column 4 and raises the version by one; the
  // second finds it there already.
  echo.MoveToEnd();
  echo.MoveToEnd();
  EXPECT_EQ(screen.column(), 4);
  EXPECT_EQ(screen.version(), version + 1);
}

}  // namespace
}  // namespace common
