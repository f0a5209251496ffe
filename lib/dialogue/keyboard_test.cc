#include "dialogue/keyboard.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "base/run_error.h"
#include "base/signal_flags.h"
#include "dialogue/console.h"
#include "dialogue/key_decoder.h"
#include "dialogue/line_editor.h"
#include "dialogue/plain_display.h"
#include "dialogue/terminal.h"
#include "testing/screen_row.h"
#include "testing/scripted_console.h"

namespace common {
namespace {

using namespace std::chrono_literals;

std::string Blanks(int count) { return std::string(count, ' '); }
std::string Row(std::string_view text) {
  return std::string(text) + Blanks(80 - static_cast<int>(text.size()));
}

// Standard input that is a pipe.
class StreamKeyboardTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Send(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  void EndInput() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  // Bytes in the pipe that the keyboard has not read.
  int Unread() const {
    int count = 0;
    return ioctl(fds_[0], FIONREAD, &count) == 0 ? count : -1;
  }
  // An answer and a key as the console takes them: a break ends the run.
  static std::string ReadAnswer(StreamKeyboard& keyboard) {
    const Keyboard::Line line = *keyboard.ReadLine(kMaxAnswerLength);
    if (line.broken) throw Interrupted(SIGINT, /*at_keyboard=*/true);
    return line.text;
  }
  static std::string ReadKey(StreamKeyboard& keyboard) {
    const Key key = keyboard.ReadKey(kNoRepaint);
    if (key.code == KeyCode::kCtrlC) {
      throw Interrupted(SIGINT, /*at_keyboard=*/true);
    }
    return PcKeyBytes(key);
  }
  // A stream is never repainted.
  static inline const Keyboard::Repaint kNoRepaint = [] {
    ADD_FAILURE() << "repainted";
  };
  int fds_[2] = {-1, -1};
};

// Each read takes the bytes of its line or key and no more: what follows
// stays in the pipe for the next program that reads it.
TEST_F(StreamKeyboardTest, LinesKeysAndTheEnd) {
  StreamKeyboard keyboard(fds_[0]);
  Send("first\r\nky");
  Send("last");
  EndInput();
  EXPECT_EQ(ReadAnswer(keyboard), "first");
  EXPECT_EQ(Unread(), 6);
  EXPECT_EQ(ReadKey(keyboard), "k");
  EXPECT_EQ(Unread(), 5);
  EXPECT_EQ(ReadAnswer(keyboard), "ylast");
  try {
    ReadKey(keyboard);
    FAIL() << "read past the end";
  } catch (const RunError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kInputPastEndOfFile);
  }
  keyboard.WaitForAnyKey(kNoRepaint);  // returns at the end
}

TEST_F(StreamKeyboardTest, AnswersAreReadAsUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"\u00dcbertragung \u00e9\n",
       "\x9a"
       "bertragung \x82"},
      {"caf\u00e9\r\n", "caf\x82"},
      {"caf\x82\n", "caf\x82"},      // not UTF-8: the byte's character
      {"\u20ac5\n", "5"},            // a character the code page lacks
      {"\u2591\xc3\n", "\xb0\xc3"},  // a sequence cut by the line end
      {std::string(300, '\xe9') + "\n", std::string(255, '\xe9')},
      {[] {  // 255 characters of two bytes each, then more
         std::string text;
         for (int i = 0; i < 300; ++i) text += "\u00e9";
         return text + "\r\n";
       }(),
       std::string(255, '\x82')},
  };
  StreamKeyboard keyboard(fds_[0]);
  for (const auto& [input, answer] : cases) {
    Send(input + "k");
    EXPECT_EQ(ReadAnswer(keyboard), answer) << input;
    EXPECT_EQ(ReadKey(keyboard), "k") << input;
  }
  // A key is one byte, whatever it starts.
  Send("\u00e9");
  EXPECT_EQ(ReadKey(keyboard), "\xc3");
}

TEST_F(StreamKeyboardTest, SignalsWhileWaiting) {
  InstallSignalHandlers();
  StreamKeyboard keyboard(fds_[0]);
  // SIGINT while waiting for an answer is a break, as Ctrl-C is.
  std::raise(SIGINT);
  try {
    ReadAnswer(keyboard);
    FAIL() << "no break";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number(), SIGINT);
    EXPECT_TRUE(interrupted.at_keyboard());
  }
  EXPECT_EQ(PendingSignal(), 0);
  std::raise(SIGTERM);
  EXPECT_THROW(ReadKey(keyboard), Interrupted);
  std::raise(SIGHUP);
  keyboard.WaitForAnyKey(kNoRepaint);  // returns, never throws
  ClearPendingSignal();
}

// A SIGINT that cuts a piped answer short: what came before it is shown,
// and "*Break*" right behind it.
TEST_F(StreamKeyboardTest, ABreakInsideALineShowsWhatCameBeforeIt) {
  InstallSignalHandlers();
  StreamKeyboard keyboard(fds_[0]);
  auto sink = std::make_unique<StringSink>();
  const std::string& transcript = sink->text();
  PlainDisplay display(std::move(sink));
  Console console(display, keyboard);
  Send("nig");
  // Once the keyboard has taken what was sent it waits for the rest.
  std::thread interrupter([this, reader = pthread_self()] {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline && Unread() != 0) {
      std::this_thread::sleep_for(1ms);
    }
    pthread_kill(reader, SIGINT);
  });
  bool interrupted_at_keyboard = false;
  try {
    console.AskText("Name");
  } catch (const Interrupted& interrupted) {
    interrupted_at_keyboard =
        interrupted.signal_number() == SIGINT && interrupted.at_keyboard();
  }
  interrupter.join();
  EXPECT_TRUE(interrupted_at_keyboard);
  EXPECT_EQ(transcript, "Name? nig");
  console.ShowBreak();
  EXPECT_EQ(transcript, "Name? nig*Break*");
}

// A console whose keyboard is the slave side of a pseudo-terminal in the
// run's mode; the test types on the master side.
class TerminalKeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    mode_ = std::make_unique<TerminalMode>(slave_);
    keyboard_ = std::make_unique<TerminalKeyboard>(slave_);
    display_ = std::make_unique<PlainDisplay>(std::make_unique<StringSink>());
    console_ = std::make_unique<Console>(*display_, *keyboard_);
  }

  void TearDown() override {
    if (typist_.joinable()) typist_.join();
    console_.reset();
    mode_.reset();
    ExpectSettingsRestored();
    close(master_);
    close(slave_);
  }

  // Types `keys` in one burst.
  void Type(std::string keys) {
    typist_ = std::thread([this, keys] {
      ASSERT_EQ(write(master_, keys.data(), keys.size()),
                static_cast<ssize_t>(keys.size()));
    });
  }

  // Bytes typed that the keyboard has not read.
  int Unread() const {
    int count = 0;
    return ioctl(slave_, FIONREAD, &count) == 0 ? count : -1;
  }

  void ExpectSettingsRestored() {
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    EXPECT_EQ(after.c_oflag, before_.c_oflag);
    EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before_.c_cc[VTIME]);
  }

  Console& console() { return *console_; }
  Screen& screen() { return console_->screen(); }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  std::unique_ptr<TerminalMode> mode_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::unique_ptr<PlainDisplay> display_;
  std::unique_ptr<Console> console_;
  std::thread typist_;
};

TEST_F(TerminalKeyboardTest, EditingKeysAndArrows) {
  Type(
      "abd"
      "\x1b[D"  // Left
      "c"
      "\x1bOF"  // End
      "e"
      "\x1b[H"        // Home
      "\x1b[3~"       // Delete: "bcde"
      "\x1b[2~"       // Insert: overwrite mode
      "X"             // "Xcde"
      "\x1b[A"        // Up: ignored
      "\x1b[15~"      // F5: ignored
      "\x1b[Z"        // unknown: ignored
      "\u00e9"        // overwrites c with the byte 82h
      "\x7f"          // Backspace: "Xde"
      "\xe2\x82\xac"  // a character outside the code page: the bell
      "\r");
  EXPECT_EQ(console().AskText("Name"), "Xde");
  EXPECT_EQ(RowText(screen(), 1), Row("Name? Xde"));
  EXPECT_EQ(screen().row(), 2);
  EXPECT_EQ(screen().column(), 1);
}

// Raises a signal once row 1 shows `text` with the cursor behind it and
// that is written out: the keyboard is about to wait for the next key.
class SignalWhenShown : public ByteSink {
 public:
  SignalWhenShown(std::string text, int signal_number)
      : text_(std::move(text)), signal_number_(signal_number) {}
  // The screen whose output this sink receives.
  void Watch(const Screen& screen) { screen_ = &screen; }
  void Write(std::string_view) override {
    if (!raised_ && screen_ != nullptr && RowText(*screen_, 1) == Row(text_) &&
        screen_->column() == static_cast<int>(text_.size()) + 1) {
      raised_ = true;
      std::raise(signal_number_);
    }
  }

 private:
  const Screen* screen_ = nullptr;
  std::string text_;
  int signal_number_;
  bool raised_ = false;
};

// The terminal turns Ctrl-C into SIGINT; a SIGINT during a read, and a
// Ctrl-C byte (the terminal's interrupt key set to another key), are a
// break with the cursor behind the answer.
TEST_F(TerminalKeyboardTest, CtrlCBreaksWithTheCursorBehindTheAnswer) {
  InstallSignalHandlers();
  for (const bool as_byte : {false, true}) {
    auto sink =
        std::make_unique<SignalWhenShown>("Name? night", as_byte ? 0 : SIGINT);
    SignalWhenShown& signal_sink = *sink;
    PlainDisplay signal_display(std::move(sink));
    Console console(signal_display, *keyboard_);
    signal_sink.Watch(console.screen());
    if (as_byte) {
      termios mode{};
      ASSERT_EQ(tcgetattr(slave_, &mode), 0);
      mode.c_cc[VINTR] = _POSIX_VDISABLE;
      ASSERT_EQ(tcsetattr(slave_, TCSANOW, &mode), 0);
      Type("night\x1b[D\x1b[D\x03");
    } else {
      Type("night");
    }
    try {
      console.AskText("Name");
      FAIL() << "no break";
    } catch (const Interrupted& interrupted) {
      EXPECT_EQ(interrupted.signal_number(), SIGINT);
      EXPECT_TRUE(interrupted.at_keyboard());
    }
    EXPECT_EQ(RowText(console.screen(), 1), Row("Name? night"));
    EXPECT_EQ(console.screen().column(), 12);
    console.ShowBreak();
    EXPECT_EQ(RowText(console.screen(), 1), Row("Name? night*Break*"));
    typist_.join();
  }
}

TEST_F(TerminalKeyboardTest, ReadKeyGivesPcCodesAndALoneEsc) {
  Type(
      "\x1b[B"  // Down: 0, 50h
      "\x1b[Z"  // unknown: no key
      "y"
      "\x1bOP"  // F1: 0, 3Bh
      "\r"
      "\x1b");  // nothing follows: Esc
  EXPECT_EQ(console().ReadKey(), std::string(1, '\0'));
  EXPECT_EQ(console().ReadKey(), "P");
  EXPECT_EQ(console().ReadKey(), "y");
  EXPECT_EQ(console().ReadKey(), std::string(1, '\0'));
  EXPECT_EQ(console().ReadKey(), ";");
  EXPECT_EQ(console().ReadKey(), "\r");
  EXPECT_EQ(console().ReadKey(), "\x1b");
  EXPECT_EQ(screen().column(), 1) << "keys are not shown";
}

TEST_F(TerminalKeyboardTest, TypeaheadStaysWholeForTheNextRead) {
  Type("one\r\x1b[Atwo\r\x1b[1;5Cz");
  EXPECT_EQ(console().AskText("First"), "one");
  // Only the bytes of the answer and its Enter were taken from the
  // terminal.
  EXPECT_EQ(Unread(), 14);
  EXPECT_EQ(console().AskText("Second"), "two");
  EXPECT_EQ(console().ReadKey(), std::string(1, '\0'));
  EXPECT_EQ(console().ReadKey(), "M");
  EXPECT_EQ(console().ReadKey(), "z");
  EXPECT_EQ(RowText(screen(), 2), Row("Second? two"));
}

// The error report's wait takes one key, escape sequence and all, and
// leaves what was typed behind it for the shell.
TEST_F(TerminalKeyboardTest, TheWaitForAnyKeyTakesOneKeyOnly) {
  for (const std::string key : {"x", "\x1b[1;5C", "\xc3\xa9"}) {
    if (typist_.joinable()) typist_.join();
    typist_ = std::thread([this, key] {
      ASSERT_EQ(write(master_, "thrown away", 11), 11);
      // Typed once the pause is over and what came before is thrown away.
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      for (const int unread : {11, 0}) {
        while (std::chrono::steady_clock::now() < deadline &&
               Unread() != unread) {
          std::this_thread::sleep_for(1ms);
        }
      }
      const std::string typed = key + "ls\r";
      ASSERT_EQ(write(master_, typed.data(), typed.size()),
                static_cast<ssize_t>(typed.size()));
    });
    console().WaitForAnyKey();
    typist_.join();
    EXPECT_EQ(Unread(), 3) << "for the shell";
    tcflush(slave_, TCIFLUSH);
  }
}

TEST_F(TerminalKeyboardTest, EchoFollowsTheTextWhenTheWindowScrolls) {
  // 100 characters behind a prompt on row 24 scroll once; going back to
  // the start and inserting redraws the answer where it now stands.
  Type(std::string(100, 'a') + "\x1b[HX\r");
  console().PlaceCursor(24, 1);
  EXPECT_EQ(console().AskText("Name"), "X" + std::string(100, 'a'));
  // Enter scrolled once more.
  EXPECT_EQ(RowText(screen(), 22), "Name? X" + std::string(73, 'a'));
  EXPECT_EQ(RowText(screen(), 23), Row(std::string(27, 'a')));
  EXPECT_EQ(RowText(screen(), 24), Blanks(80));
  EXPECT_EQ(screen().scroll_count(), 2u);
}

TEST_F(TerminalKeyboardTest, AnswerBehindAPromptThatFillsTheRow) {
  // The prompt ends in column 80; typing wraps, and deleting it all
  // leaves the cursor where the typed text began.
  Type("ab\x7f\x7f\x1b[Dc\r");
  EXPECT_EQ(console().AskText(std::string(78, 'p')), "c");
  EXPECT_EQ(RowText(screen(), 2), Row("c"));
  EXPECT_EQ(screen().row(), 3);
}

}  // namespace
}  // namespace common
