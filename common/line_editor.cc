/*
 * Applies decoded keys to one answer line held as text_ and cursor_. Feed first turns control
 * letters into the editing keys they stand for, then acts on the key and reports a bell, a finish
 * or a break in the Step. Each change keeps cursor_ between 0 and text_.size(), which the erase
 * and replace calls rely on.
 */
#include "common/line_editor.h"

#include <algorithm>

namespace common {
namespace {

// The control byte that Ctrl and a letter give.
constexpr uint8_t Ctrl(char letter) { return letter & 0x1F; }

}  // namespace

bool LineEditor::Type(std::string_view bytes) {
  // Overwriting takes only the characters that exist behind the cursor; the rest extends the text.
  // With 10 characters, the cursor at 8 and 5 bytes typed, 2 are replaced and the length becomes
  // 13.
  const std::size_t overwritten =
      insert_mode_ ? 0 : std::min(bytes.size(), text_.size() - cursor_);
  // All or nothing: bytes that would pass max_length_ leave text and cursor untouched, and Feed
  // rings the bell.
  if (text_.size() - overwritten + bytes.size() > max_length_) return false;
  text_.replace(cursor_, overwritten, bytes);
  cursor_ += bytes.size();
  return true;
}

LineEditor::Step LineEditor::Feed(const Key& key) {
  Step step;
  KeyCode code = key.code;
  if (code == KeyCode::kControl) {
    switch (key.byte) {
      case Ctrl('A'):
        code = KeyCode::kHome;
        break;
      case Ctrl('B'):
        code = KeyCode::kLeft;
        break;
      case Ctrl('D'):
        code = KeyCode::kDelete;
        break;
      case Ctrl('E'):
        code = KeyCode::kEnd;
        break;
      case Ctrl('F'):
        code = KeyCode::kRight;
        break;
      case Ctrl('U'):
        code = KeyCode::kEscape;
        break;
      case Ctrl('K'):
        // Handled here because it maps to no key code; at the end of the text it erases nothing.
        text_.erase(cursor_);
        return step;
      default:
        return step;
    }
  }
  switch (code) {
    case KeyCode::kCharacter:
      step.bell = !Type(std::string(1, static_cast<char>(key.byte)));
      break;
    case KeyCode::kTab:
      // Blanks up to the next multiple of kTabStop; a cursor already on one gets a full kTabStop
      // of them.
      step.bell = !Type(std::string(kTabStop - cursor_ % kTabStop, ' '));
      break;
    case KeyCode::kUnrepresentable:
      step.bell = true;
      break;
    case KeyCode::kInsert:
      insert_mode_ = !insert_mode_;
      break;
    case KeyCode::kLeft:
      if (cursor_ > 0) --cursor_;
      break;
    case KeyCode::kRight:
      if (cursor_ < text_.size()) ++cursor_;
      break;
    case KeyCode::kHome:
      cursor_ = 0;
      break;
    case KeyCode::kEnd:
      cursor_ = text_.size();
      break;
    case KeyCode::kBackspace:
      if (cursor_ > 0) text_.erase(--cursor_, 1);
      break;
    case KeyCode::kDelete:
      if (cursor_ < text_.size()) text_.erase(cursor_, 1);
      break;
    case KeyCode::kEscape:
      text_.clear();
      cursor_ = 0;
      break;
    case KeyCode::kEnter:
      step.outcome = Outcome::kDone;
      break;
    case KeyCode::kCtrlC:
      step.outcome = Outcome::kBreak;
      break;
    default:
      break;
  }
  return step;
}

}  // namespace common
