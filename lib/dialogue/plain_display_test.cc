/*
 * Checks the text stream that PlainDisplay makes from the events of a real Screen. A scenario acts
 * on the screen, the screen tells the display, and the display's buffer reaches a string sink when
 * it is flushed or finished. The cases separate rewrites that replace each other from those that
 * something else has made final.
 */
#include "dialogue/plain_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogue/screen.h"
#include "testing/scripted_console.h"

namespace common {
namespace {

// A screen shown by a plain display into a string.
class Shown {
 public:
  Shown() : sink_(new StringSink), display_(std::unique_ptr<ByteSink>(sink_)) {}

  Screen& screen() { return screen_; }
  PlainDisplay& display() { return display_; }
  const std::string& text() { return sink_->text(); }

 private:
  StringSink* sink_;  // owned by the display
  // Declared before the screen, which holds a reference to it, so the screen is destroyed first.
  // The display's destructor still writes to the sink it owns.
  PlainDisplay display_;
  Screen screen_{display_};
};

// The progress count of the collect phase: the count at the top right.
void Progress(Screen& screen, int count) {
  // From here 21 columns are left and the longest count used takes 19, so the text does not wrap;
  // a wrap would end the rewrite.
  screen.Place(1, 60);
  screen.Write("Processing line " + std::to_string(count));
}

TEST(PlainDisplayTest, RowRewrittenInPlaceIsWrittenOnceInItsLastState) {
  // A CR and the blanks up to column 60.
  const std::string to_column_60 = "\r" + std::string(59, ' ');
  const std::string last_progress = to_column_60 + "Processing line 3";
  struct Case {
    const char* what;
    std::function<void(Shown&)> act;
    std::string transcript;
  };
  const Case cases[] = {
      {"rewrites only",
       [](Shown& s) {
         for (int i = 1; i <= 3; ++i) Progress(s.screen(), i);
       },
       last_progress + "\n"},
      {"text before the first placement stays",
       [](Shown& s) {
         s.screen().Write("abc");
         Progress(s.screen(), 1);
         Progress(s.screen(), 3);
       },
       "abc" + last_progress + "\n"},
      {"a line end keeps the rewrite before it",
       [](Shown& s) {
         Progress(s.screen(), 1);
         s.screen().LineEnd();
         // The line end left the cursor on row 2, so both placements are within the row and the
         // second drops the x.
         s.screen().Place(2, 60);
         s.screen().Write("x");
         s.screen().Place(2, 60);
         s.screen().Write("y");
       },
       to_column_60 + "Processing line 1\n" + to_column_60 + "y\n"},
      {"a placement onto another row keeps it",
       [](Shown& s) {
         Progress(s.screen(), 1);
         s.screen().Place(23, 3);
         s.screen().Write("end");
       },
       to_column_60 + "Processing line 1\n  end\n"},
      {"a clear keeps it",
       [](Shown& s) {
         Progress(s.screen(), 1);
         s.screen().Clear();
         Progress(s.screen(), 3);
       },
       to_column_60 + "Processing line 1\n" + last_progress + "\n"},
      {"a read (a flush) keeps it",
       [](Shown& s) {
         Progress(s.screen(), 1);
         // Bytes already given to the sink cannot be dropped, so the next count follows them with
         // its own CR.
         s.display().Flush(s.screen());
         Progress(s.screen(), 3);
       },
       to_column_60 + "Processing line 1" + last_progress + "\n"},
      {"ends with a line end already",
       [](Shown& s) {
         s.screen().Write("done");
         s.screen().LineEnd();
       },
       "done\n"},
      {"nothing shown, nothing written", [](Shown&) {}, ""},
  };
  for (const Case& c : cases) {
    Shown shown;
    c.act(shown);
    shown.display().Finish(shown.screen());
    // The second Finish must add nothing: the buffer is empty, and the last byte written, if there
    // was one, is LF.
    shown.display().Finish(shown.screen());
    EXPECT_EQ(shown.text(), c.transcript) << c.what;
  }
}

TEST(PlainDisplayTest, BufferFullWritesAllButTheRewriteStillOpen) {
  Shown shown;
  const std::string row(79, 'x');
  std::string expected;
  // 60 rows of 80 bytes make 4800, above the threshold of 4096. Nothing is flushed in this loop,
  // so the first MaybeFlush below writes the rows and holds back the open rewrite.
  for (int i = 0; i < 60; ++i) {  // more than the buffer holds
    shown.screen().Write(row);
    shown.screen().LineEnd();
    expected += row + "\n";
  }
  const int last_row = shown.screen().row();
  for (int count = 1; count <= 500; ++count) {
    shown.screen().Place(last_row, 60);
    shown.screen().Write("Processing line " + std::to_string(count));
    shown.display().MaybeFlush(shown.screen());
  }
  shown.display().Finish(shown.screen());
  expected += "\r" + std::string(59, ' ') + "Processing line 500\n";
  EXPECT_TRUE(shown.text() == expected)
      << shown.text().size() << " bytes, expected " << expected.size();
}

}  // namespace
}  // namespace common
