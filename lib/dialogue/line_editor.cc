/*
 * Turns decoded keys into changes of one answer text and its cursor, and tells the caller through
 * a Step whether to ring the bell or stop. Control bytes are first mapped to editing keys, so one
 * switch serves both; characters and tabs then go through Type, which applies insert mode and the
 * length limit. The cursor stays between 0 and the text's length, which the erase and replace
 * calls rely on.
 */
#include "dialogue/line_editor.h"

#include <algorithm>
#include <utility>

namespace common {
namespace {

// The control byte that Ctrl and a letter give.
constexpr uint8_t Ctrl(char letter) { return letter & 0x1F; }

}  // namespace

bool LineEditor::Type(std::string_view bytes) {
  // Overwriting stops at the end of the text and the rest is appended: two bytes at cursor 1 of
  // "ab" replace one and give length 3.
  const std::size_t overwritten =
      insert_mode_ ? 0 : std::min(bytes.size(), text_.size() - cursor_);
  if (text_.size() - overwritten + bytes.size() > kMaxAnswerLength)
    return false;
  text_.replace(cursor_, overwritten, bytes);
  cursor_ += bytes.size();
  return true;
}

LineEditor::Step LineEditor::Feed(const Key& key) {
  // Control keys that stand for an editing key.
  constexpr std::pair<uint8_t, KeyCode> kControlKeys[] = {
      {Ctrl('A'), KeyCode::kHome},   {Ctrl('B'), KeyCode::kLeft},
      {Ctrl('D'), KeyCode::kDelete}, {Ctrl('E'), KeyCode::kEnd},
      {Ctrl('F'), KeyCode::kRight},  {Ctrl('U'), KeyCode::kEscape}};
  KeyCode code = key.code;
  if (code == KeyCode::kControl) {
    // The code stays kControl after this, so the switch ends in its default case.
    if (key.byte == Ctrl('K')) text_.erase(cursor_);
    for (const auto& [byte, editing] : kControlKeys) {
      if (byte == key.byte) code = editing;
    }
  }
  switch (code) {
    case KeyCode::kCharacter:
      return {.bell = !Type(std::string(1, static_cast<char>(key.byte)))};
    case KeyCode::kTab:
      // Cursor 3 gives 5 blanks and cursor 8 gives 8, never 0; in overwrite mode they replace
      // text.
      return {.bell = !Type(std::string(kTabStop - cursor_ % kTabStop, ' '))};
    case KeyCode::kUnrepresentable:
      return {.bell = true};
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
      return {.outcome = Outcome::kDone};
    case KeyCode::kCtrlC:
      return {.outcome = Outcome::kBreak};
    default:
      break;
  }
  return {};
}

}  // namespace common
