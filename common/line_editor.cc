#include "common/line_editor.h"

#include <algorithm>

namespace common {
namespace {

constexpr uint8_t kCtrlA = 0x01;
constexpr uint8_t kCtrlB = 0x02;
constexpr uint8_t kCtrlD = 0x04;
constexpr uint8_t kCtrlE = 0x05;
constexpr uint8_t kCtrlF = 0x06;
constexpr uint8_t kCtrlK = 0x0B;
constexpr uint8_t kCtrlU = 0x15;

}  // namespace

bool LineEditor::Type(std::string_view bytes) {
  const std::size_t overwritten =
      insert_mode_ ? 0 : std::min(bytes.size(), text_.size() - cursor_);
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
      case kCtrlA:
        code = KeyCode::kHome;
        break;
      case kCtrlB:
        code = KeyCode::kLeft;
        break;
      case kCtrlD:
        code = KeyCode::kDelete;
        break;
      case kCtrlE:
        code = KeyCode::kEnd;
        break;
      case kCtrlF:
        code = KeyCode::kRight;
        break;
      case kCtrlU:
        code = KeyCode::kEscape;
        break;
      case kCtrlK:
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
