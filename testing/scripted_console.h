// For tests: a console whose answers and keys come from a string as they
// would from a pipe, and whose output is kept as the plain text a pipe
// would get.
#ifndef TESTING_SCRIPTED_CONSOLE_H_
#define TESTING_SCRIPTED_CONSOLE_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/console.h"
#include "common/display.h"
#include "common/keyboard.h"
#include "common/plain_display.h"

namespace common {

// Collects the bytes in a string.
class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

class ScriptedConsole {
 public:
  explicit ScriptedConsole(std::string input) : keyboard_(std::move(input)) {
    auto sink = std::make_unique<StringSink>();
    transcript_ = &sink->text();
    display_ = std::make_unique<PlainDisplay>(std::move(sink));
    console_ = std::make_unique<Console>(*display_, keyboard_);
  }
  Console& console() { return *console_; }
  // Everything shown so far, as plain text.
  std::string Transcript() {
    console_->Flush();
    return *transcript_;
  }
  // Input bytes not yet read.
  std::string RemainingInput() const { return keyboard_.RemainingInput(); }

 private:
  StreamKeyboard keyboard_;
  std::unique_ptr<PlainDisplay> display_;
  std::unique_ptr<Console> console_;
  std::string* transcript_ = nullptr;
};

}  // namespace common

#endif  // TESTING_SCRIPTED_CONSOLE_H_
