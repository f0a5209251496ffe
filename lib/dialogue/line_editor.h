// Editing an answer line, one key at a time.
//
// Keys:
//   character        insert at the cursor (overwrite in overwrite mode)
//   Insert           toggle insert / overwrite (insert at the start)
//   Left, Right      move the cursor by one character (also Ctrl-B, Ctrl-F)
//   Home, End        to the start or the end (also Ctrl-A, Ctrl-E)
//   Backspace        delete the character before the cursor
//   Delete           delete the character at the cursor (also Ctrl-D)
//   Tab              blanks up to the next multiple of 8 characters
//   Esc, Ctrl-U      clear the answer
//   Ctrl-K           delete from the cursor to the end
//   Enter            the answer is complete
//   Ctrl-C           break
// A key that would make the answer longer than its limit changes nothing
// and rings the bell, as does a character outside the code page.  Other
// keys are ignored.
#ifndef DIALOGUE_LINE_EDITOR_H_
#define DIALOGUE_LINE_EDITOR_H_

#include <cstddef>
#include <string>

#include "dialogue/key_decoder.h"

namespace common {

inline constexpr std::size_t kMaxAnswerLength = 255;
inline constexpr std::size_t kTabStop = 8;

class LineEditor {
 public:
  enum class Outcome { kEditing, kDone, kBreak };
  struct Step {
    Outcome outcome = Outcome::kEditing;
    bool bell = false;
  };

  Step Feed(const Key& key);

  const std::string& text() const { return text_; }
  // 0 to text().size().
  std::size_t cursor() const { return cursor_; }

 private:
  // Puts `bytes` at the cursor (inserting or overwriting); false when the
  // answer would grow beyond its limit.
  bool Type(std::string_view bytes);

  std::string text_;
  std::size_t cursor_ = 0;
  bool insert_mode_ = true;
};

}  // namespace common

#endif  // DIALOGUE_LINE_EDITOR_H_
