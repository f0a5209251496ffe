/*
 * Checks the bytes a TerminalDisplay sends, some against exact strings, others by their effect on
 * a small emulated terminal whose cells and cursor must end up equal to the Screen model's. The
 * sink appends each write to a vector that the test owns, so the vector's size counts the writes.
 * Redraws carry only differences and the emulator keeps its state between feeds, so a test that
 * follows several redraws must feed them in order. A repaint starts by clearing, so it can be fed
 * alone.
 */
#include "dialogue/terminal_display.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "base/code_page.h"

namespace common {
namespace {

// Counts the writes and keeps their bytes.
class RecordingSink : public ByteSink {
 public:
  // The display owns the sink, so the test reads the bytes through this reference; the vector must
  // outlive the display.
  explicit RecordingSink(std::vector<std::string>& writes) : writes_(writes) {}
  void Write(std::string_view bytes) override { writes_.emplace_back(bytes); }

 private:
  std::vector<std::string>& writes_;
};

// A terminal of 80 x 25 that understands what a redraw may send: cursor
// placement (CSI row;col H), clearing (CSI 2 J) and UTF-8 characters.
// Anything else fails the test.
class FakeTerminal {
 public:
  FakeTerminal() {
    // Unknown content, not blanks: a display that relied on an empty terminal without clearing it
    // would fail the comparison.
    for (auto& row : cells_) row.fill("?");
  }

  // The ASSERT macros return from this function only, so the caller goes on after a failure unless
  // it checks for one.
  void Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<uint8_t>(bytes[i]);
      if (byte == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        // Skips ESC and the bracket, then runs to the final byte. For CSI 5;80 H at i = 0, end
        // stops at 6 and params is "5;80".
        std::size_t end = i + 2;
        while (end < bytes.size() &&
               (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9')))
          ++end;
        ASSERT_LT(end, bytes.size());
        const std::string params(bytes.substr(i + 2, end - i - 2));
        if (bytes[end] == 'H') {
          row_ = 1;
          column_ = 1;
          if (!params.empty()) {
            const auto semicolon = params.find(';');
            ASSERT_NE(semicolon, std::string::npos) << params;
            row_ = std::stoi(params.substr(0, semicolon));
            column_ = std::stoi(params.substr(semicolon + 1));
          }
        } else if (bytes[end] == 'J') {
          // Clearing leaves the cursor where it was, which is why the display sends a home
          // sequence as well.
          ASSERT_EQ(params, "2");
          for (auto& row : cells_) row.fill(" ");
        } else {
          FAIL() << "unexpected sequence " << bytes.substr(i, end - i + 1);
        }
        i = end + 1;
        continue;
      }
      ASSERT_GE(byte, 0x20) << "control byte " << int{byte};
      ASSERT_NE(byte, 0x7F);
      const int length = Utf8SequenceLength(byte);
      ASSERT_GT(length, 0);
      ASSERT_LE(i + length, bytes.size());
      const std::string_view character = bytes.substr(i, length);
      bool is_glyph = false;
      // Valid UTF-8 is not enough: the character must be one of the 256 code page glyphs.
      for (int b = 0; b < 256; ++b) {
        is_glyph |= Cp437ToUtf8(static_cast<uint8_t>(b)) == character;
      }
      ASSERT_TRUE(is_glyph) << character;
      ASSERT_TRUE(row_ >= 1 && row_ <= 25 && column_ >= 1 && column_ <= 80)
          << row_ << "," << column_;
      cells_[row_ - 1][column_ - 1] = character;
      // Stays in column 80 after the last cell instead of wrapping, so a redraw that relied on the
      // wrap to reach the next row would fail.
      if (column_ < 80) ++column_;
      i += length;
    }
  }

  // The UTF-8 form of the character in the cell.
  const std::string& Cell(int row, int column) const {
    return cells_[row - 1][column - 1];
  }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  std::array<std::array<std::string, 80>, 25> cells_;
  int row_ = 1;
  int column_ = 1;
};

// Stops at the first wrong cell. The model's column can be past 80 during a pending wrap, where
// the terminal's cursor is expected in column 80.
void ExpectShows(const FakeTerminal& terminal, const Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      ASSERT_EQ(terminal.Cell(row, column),
                Cp437ToUtf8(screen.Cell(row, column)))
          << row << "," << column;
    }
  }
  EXPECT_EQ(terminal.row(), screen.row());
  EXPECT_EQ(terminal.column(), std::min(screen.column(), 80));
}

TEST(TerminalDisplayTest, FirstRedrawClearsThenOnlyChangesAreSent) {
  std::vector<std::string> writes;
  TerminalDisplay display(std::make_unique<RecordingSink>(writes));
  Screen screen;
  screen.Write("hello");
  display.Flush(screen);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], "\x1b[H\x1b[2J\x1b[1;1Hhello\x1b[1;6H");

  display.Flush(screen);
  EXPECT_EQ(writes.size(), 1u) << "nothing changed, nothing sent";

  screen.Place(1, 2);
  screen.Write("a");
  screen.Place(10, 1);
  display.Flush(screen);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1], "\x1b[1;2Ha\x1b[10;1H");

  // Changes close together go in one stretch; far apart in two.
  screen.Place(3, 1);
  screen.Write("x");
  screen.Place(3, 5);
  screen.Write("y");
  screen.Place(3, 40);
  screen.Write("z");
  display.Flush(screen);
  ASSERT_EQ(writes.size(), 3u);
  // The y is 4 columns after the x, within the longest drawn gap of 8, so the three blanks between
  // them are sent too. The z is 35 columns after the y and gets its own placement.
  EXPECT_EQ(writes[2], "\x1b[3;1Hx   y\x1b[3;40Hz\x1b[3;41H");
}

TEST(TerminalDisplayTest, PendingWrapPutsTheCursorInColumn80) {
  std::vector<std::string> writes;
  TerminalDisplay display(std::make_unique<RecordingSink>(writes));
  Screen screen;
  screen.Place(5, 79);
  screen.Write("ab");
  display.Flush(screen);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_TRUE(writes[0].ends_with("\x1b[5;79Hab\x1b[5;80H")) << writes[0];
}

TEST(TerminalDisplayTest, ControlBytesAreDrawnAsGlyphs) {
  std::vector<std::string> writes;
  TerminalDisplay display(std::make_unique<RecordingSink>(writes));
  Screen screen;
  // The length is given because the text ends in a NUL, which a plain C string would drop.
  screen.Write(std::string("\x07\r\n\x1b\x7f\0", 6));
  display.Flush(screen);
  ASSERT_EQ(writes.size(), 1u);
  FakeTerminal terminal;
  terminal.Feed(writes[0]);
  ExpectShows(terminal, screen);
}

TEST(TerminalDisplayTest, RedrawsFollowTheModelThroughScrollsAndClears) {
  std::vector<std::string> writes;
  TerminalDisplay display(std::make_unique<RecordingSink>(writes));
  FakeTerminal terminal;
  Screen screen;
  // The fixed seed makes a failing round come back in the next run of the same build.
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    switch (random() % 6) {
      case 0:
        screen.Place(1 + random() % 25, 1 + random() % 80);
        break;
      case 1:
        screen.LineEnd();
        break;
      case 2:
        if (random() % 8 == 0) screen.Clear();
        break;
      // Cases 3 to 5, half of the rounds on average. Up to 119 characters can run past the end of
      // a row, and the bytes include control codes.
      default: {
        std::string text(random() % 120, ' ');
        for (char& c : text) c = static_cast<char>(random() % 256);
        screen.Write(text);
      }
    }
    const std::size_t before = writes.size();
    display.Flush(screen);
    // Not exactly one: a round may change nothing, as with an empty text or a clear that is not
    // drawn.
    ASSERT_LE(writes.size(), before + 1) << "one write per redraw";
    for (std::size_t i = before; i < writes.size(); ++i)
      terminal.Feed(writes[i]);
    ExpectShows(terminal, screen);
    // A fatal failure in a helper ends only the helper; without this the remaining rounds would
    // repeat the mismatch.
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(TerminalDisplayTest, FinishLeavesTheCursorOnALineOfItsOwn) {
  for (bool in_column_1 : {false, true}) {
    std::vector<std::string> writes;
    TerminalDisplay display(std::make_unique<RecordingSink>(writes));
    Screen screen;
    screen.Write("done");
    if (in_column_1) screen.LineEnd();
    display.Finish(screen);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].ends_with("\r\n"), !in_column_1) << writes[0];
    // The first call marked the display finished, so no second CR LF is sent.
    display.Finish(screen);
    EXPECT_EQ(writes.size(), 1u);
  }
}

// After a stop or a size change the terminal shows something else (the
// shell's lines): a repaint shows every cell of the model and its cursor,
// unless the terminal is too small for the screen.
TEST(TerminalDisplayTest, RepaintDrawsTheWholeModelOnALargeEnoughTerminal) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::vector<std::string> writes;
  TerminalDisplay display(std::make_unique<RecordingSink>(writes), slave);
  FakeTerminal terminal;
  Screen screen;
  screen.Write("File to sort ? nig");
  screen.Place(25, 1);
  screen.Write("last row");
  screen.Place(1, 16);
  display.Flush(screen);
  terminal.Feed(writes.back());
  // Fed past the display, whose record of the drawn cells is now out of date. The model is
  // unchanged, so a plain Flush would send nothing.
  terminal.Feed("\x1b[2;1H[1]+  Stopped\x1b[3;1H$ fg");

  struct Case {
    unsigned short columns, rows;
    bool repaints;
  };
  // Each limit is missed alone (80 x 23, 79 x 25) and then just met (80 x 24). The large sizes
  // come last, so the last write after the loop is a repaint.
  for (const Case& size :
       {Case{60, 20, false}, Case{80, 23, false}, Case{79, 25, false},
        Case{80, 24, true}, Case{120, 40, true}}) {
    const winsize window{.ws_row = size.rows,
                         .ws_col = size.columns,
                         .ws_xpixel = 0,
                         .ws_ypixel = 0};
    ASSERT_EQ(ioctl(slave, TIOCSWINSZ, &window), 0);
    const std::size_t before = writes.size();
    display.Repaint(screen);
    EXPECT_EQ(writes.size(), before + (size.repaints ? 1 : 0))
        << size.columns << "x" << size.rows;
  }
  ASSERT_FALSE(writes.empty());
  terminal.Feed(writes.back());
  ExpectShows(terminal, screen);
  // Drawing goes on from the repainted state.
  screen.Write("h");
  // The h replaces the n in column 16. Only that cell and the cursor are sent, so the picture is
  // right only if the repaint recorded what it drew.
  display.Flush(screen);
  terminal.Feed(writes.back());
  ExpectShows(terminal, screen);
  close(master);
  close(slave);
}

}  // namespace
}  // namespace common
