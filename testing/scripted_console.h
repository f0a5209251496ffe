// For tests: a console whose answers and keys come from a string, read as
// standard input redirected from a file, and whose output is kept as the
// plain text a pipe would get.
#ifndef TESTING_SCRIPTED_CONSOLE_H_
#define TESTING_SCRIPTED_CONSOLE_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/byte_sink.h"
#include "dialogue/console.h"
#include "dialogue/keyboard.h"
#include "dialogue/plain_display.h"

namespace common {

// Collects the bytes in a string.
class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// A descriptor that reads `bytes` from their start, as standard input
// redirected from a file does.
inline int InputFrom(std::string_view bytes) {
  const int fd = memfd_create("input", MFD_CLOEXEC);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) !=
                    static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

class ScriptedConsole {
 public:
  explicit ScriptedConsole(std::string_view input)
      : input_fd_(InputFrom(input)), keyboard_(input_fd_) {
    auto sink = std::make_unique<StringSink>();
    transcript_ = &sink->text();
    display_ = std::make_unique<PlainDisplay>(std::move(sink));
    console_ = std::make_unique<Console>(*display_, keyboard_);
  }
  ~ScriptedConsole() {
    console_.reset();
    close(input_fd_);
  }
  Console& console() { return *console_; }
  // Everything shown so far, as plain text.
  std::string Transcript() {
    console_->Flush();
    return *transcript_;
  }
  // Input bytes not yet read.
  std::string RemainingInput() const {
    std::string rest;
    char byte = 0;
    for (off_t at = lseek(input_fd_, 0, SEEK_CUR);
         pread(input_fd_, &byte, 1, at) == 1; ++at) {
      rest += byte;
    }
    return rest;
  }

 private:
  int input_fd_;
  StreamKeyboard keyboard_;
  std::unique_ptr<PlainDisplay> display_;
  std::unique_ptr<Console> console_;
  std::string* transcript_ = nullptr;
};

}  // namespace common

#endif  // TESTING_SCRIPTED_CONSOLE_H_
