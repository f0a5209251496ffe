/*
 * Feeds key sequences to a LineEditor and checks the text, the cursor, the bell and the outcome
 * that result. Small helpers build keys and join them into sequences, which a table of cases runs
 * for the ordinary editing keys. Keys that end the answer or ring the bell have tests of their
 * own, since the table loop expects neither from its keys.
 */
#include "dialogue/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace common {
namespace {

Key K(KeyCode code) { return Key{.code = code}; }
// Takes a lower-case letter: 'k' is the 11th of the alphabet and gives byte 11, the value the
// editor's own Ctrl('K') gets by masking.
Key Ctrl(char letter) {
  return Key{.code = KeyCode::kControl,
             .byte = static_cast<uint8_t>(letter - 'a' + 1)};
}

// Keys for a text typed as characters.
std::vector<Key> Typed(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) {
    keys.push_back(
        Key{.code = KeyCode::kCharacter, .byte = static_cast<uint8_t>(c)});
  }
  return keys;
}

// Both lists are taken by value, so calls can nest and the caller's lists stay as they are; `more`
// follows `keys`.
std::vector<Key> Then(std::vector<Key> keys, std::vector<Key> more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

struct Case {
  const char* name;
  std::vector<Key> keys;
  std::string text;
  std::size_t cursor;
};

TEST(LineEditorTest, EditingKeys) {
  using enum KeyCode;
  // In the case "overwrite replaces", "axc" is typed first, Insert switches the mode, two Lefts
  // put the cursor at 1, and "b" replaces the x and moves the cursor to 2.
  const std::vector<Case> cases = {
      {"typing appends", Typed("abc"), "abc", 3},
      {"left and insert", Then(Typed("ac"), Then({K(kLeft)}, Typed("b"))),
       "abc", 2},
      {"left stops at the start",
       Then(Typed("a"), {K(kLeft), K(kLeft), K(kLeft)}), "a", 0},
      {"right stops at the end",
       Then(Typed("ab"), {K(kHome), K(kRight), K(kRight), K(kRight)}), "ab", 2},
      {"home then type", Then(Then(Typed("bc"), {K(kHome)}), Typed("a")), "abc",
       1},
      {"end after home", Then(Typed("abc"), {K(kHome), K(kEnd)}), "abc", 3},
      {"backspace deletes before the cursor",
       Then(Typed("abxc"), {K(kLeft), K(kBackspace)}), "abc", 2},
      {"backspace at the start does nothing",
       Then(Typed("ab"), {K(kHome), K(kBackspace)}), "ab", 0},
      {"delete deletes at the cursor",
       Then(Typed("abxc"), {K(kLeft), K(kLeft), K(kDelete)}), "abc", 2},
      {"delete at the end does nothing", Then(Typed("ab"), {K(kDelete)}), "ab",
       2},
      {"overwrite replaces",
       Then(Then(Typed("axc"), {K(kInsert), K(kLeft), K(kLeft)}), Typed("b")),
       "abc", 2},
      {"overwrite at the end appends",
       Then(Then(Typed("ab"), {K(kInsert)}), Typed("cd")), "abcd", 4},
      {"insert toggles back",
       Then(Then(Typed("ac"), {K(kInsert), K(kInsert), K(kLeft)}), Typed("b")),
       "abc", 2},
      {"tab to the next multiple of 8", Then(Typed("abc"), {K(kTab)}),
       "abc     ", 8},
      {"tab at a multiple of 8 gives 8 blanks",
       {K(kTab), K(kTab)},
       std::string(16, ' '),
       16},
      {"tab inside the text inserts",
       Then(Typed("abcdefghij"), {K(kHome), K(kRight), K(kTab)}),
       "a       bcdefghij", 8},
      {"esc clears", Then(Typed("abc"), {K(kLeft), K(kEscape)}), "", 0},
      {"control keys like an editor's",
       Then(Typed("bcx"),
            {Ctrl('b'), Ctrl('d'), Ctrl('a'), Ctrl('f'), Ctrl('e')}),
       "bc", 2},
      {"ctrl-k cuts to the end",
       Then(Typed("abcdef"), {Ctrl('a'), Ctrl('f'), Ctrl('f'), Ctrl('k')}),
       "ab", 2},
      {"ctrl-u clears", Then(Typed("abc"), {Ctrl('u')}), "", 0},
      {"other keys are ignored",
       Then(Typed("ab"), {K(kUp), K(kPageDown), K(kUnknown), Ctrl('g'),
                          Key{.code = kFunction, .function = 3}}),
       "ab", 2},
  };
  for (const Case& c : cases) {
    // A new editor for each case, because text, cursor and insert mode would otherwise carry over
    // from the one before.
    LineEditor editor;
    for (const Key& key : c.keys) {
      const LineEditor::Step step = editor.Feed(key);
      EXPECT_EQ(step.outcome, LineEditor::Outcome::kEditing) << c.name;
      EXPECT_FALSE(step.bell) << c.name;
    }
    EXPECT_EQ(editor.text(), c.text) << c.name;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
  }
}

// Enter and Ctrl-C are reported through the Step alone: the editor stores no finished state, so it
// still takes Ctrl-C after Enter and keeps its text.
TEST(LineEditorTest, EnterEndsAndCtrlCBreaks) {
  LineEditor editor;
  editor.Feed(Typed("x")[0]);
  EXPECT_EQ(editor.Feed(K(KeyCode::kEnter)).outcome,
            LineEditor::Outcome::kDone);
  EXPECT_EQ(editor.Feed(K(KeyCode::kCtrlC)).outcome,
            LineEditor::Outcome::kBreak);
  EXPECT_EQ(editor.text(), "x");
}

TEST(LineEditorTest, TheLimitOnlyRingsTheBell) {
  LineEditor editor;
  for (const Key& key : Typed(std::string(255, 'a'))) {
    // The 255th character is still accepted, since Type refuses only lengths above the limit.
    EXPECT_FALSE(editor.Feed(key).bell);
  }
  LineEditor::Step step = editor.Feed(Typed("b")[0]);
  EXPECT_TRUE(step.bell);
  EXPECT_EQ(step.outcome, LineEditor::Outcome::kEditing);
  EXPECT_EQ(editor.text(), std::string(255, 'a'));
  // Inserting in the middle and a tab are refused too.
  editor.Feed(K(KeyCode::kHome));
  // Refused keys leave the cursor at 0, which the overwrite below relies on to hit the first
  // character.
  EXPECT_TRUE(editor.Feed(Typed("b")[0]).bell);
  EXPECT_TRUE(editor.Feed(K(KeyCode::kTab)).bell);
  EXPECT_EQ(editor.text(), std::string(255, 'a'));
  // Overwriting keeps the length, so it is allowed.
  editor.Feed(K(KeyCode::kInsert));
  // One character goes and one comes: 255 - 1 + 1 is still 255.
  EXPECT_FALSE(editor.Feed(Typed("b")[0]).bell);
  EXPECT_EQ(editor.text(), "b" + std::string(254, 'a'));
}

TEST(LineEditorTest, TabThatWouldPassTheLimitIsRefusedWhole) {
  // 250 characters: the tab's 6 blanks would make 256.
  LineEditor editor;
  for (const Key& key : Typed(std::string(250, 'a'))) editor.Feed(key);
  // Five of the six blanks would still fit, but Type checks the whole run before it touches the
  // text, so none is added.
  EXPECT_TRUE(editor.Feed(K(KeyCode::kTab)).bell);
  EXPECT_EQ(editor.text(), std::string(250, 'a'));
}

TEST(LineEditorTest, UnrepresentableCharacterRingsTheBell) {
  LineEditor editor;
  // Feed answers this key before it reaches Type, so nothing is stored.
  EXPECT_TRUE(editor.Feed(K(KeyCode::kUnrepresentable)).bell);
  EXPECT_EQ(editor.text(), "");
}

}  // namespace
}  // namespace common
