/*
 * Checks DecodeKey and PcKeyBytes against tables of inputs and expected results, with no terminal
 * and no real waiting. Small builders make the expected keys, and each table is run through one
 * loop of checks. Decoding is tried both ways: with more bytes possibly to come, as when a key is
 * first read, and with the input declared finished, as after a timeout. The tests share no state,
 * and each call gets its whole input, so cases can be added or reordered freely.
 */
#include "dialogue/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace common {
namespace {

// The byte and function fields stay 0 and Key compares all its fields, so Enter decoded from CR
// must not carry 13 in its byte.
Key Code(KeyCode code) { return Key{.code = code}; }
Key Char(uint8_t byte) {
  return Key{.code = KeyCode::kCharacter, .byte = byte};
}
Key Control(uint8_t byte) {
  return Key{.code = KeyCode::kControl, .byte = byte};
}
Key F(int number) {
  return Key{.code = KeyCode::kFunction, .function = number};
}

// The length is what the decoder consumes, which may be less than the size of the bytes: "ab"
// gives 1, and the b stays for the next key.
struct Case {
  std::string bytes;
  Key key;
  std::size_t length;
};

TEST(KeyDecoderTest, CompleteKeys) {
  // A hex escape takes every hex digit behind it, so C3h followed by the letter a has to be
  // written as two literals. The NUL case needs the counted constructor, because a plain literal
  // would end at the NUL and give an empty string.
  const std::vector<Case> cases = {
      // Characters and control bytes; only the first key is taken.
      {"a", Char('a'), 1},
      {"ab", Char('a'), 1},
      {" ", Char(' '), 1},
      {"~", Char('~'), 1},
      {"\r", Code(KeyCode::kEnter), 1},
      {"\n", Code(KeyCode::kEnter), 1},
      {"\x7f", Code(KeyCode::kBackspace), 1},
      {"\b", Code(KeyCode::kBackspace), 1},
      {"\t", Code(KeyCode::kTab), 1},
      {"\x03", Code(KeyCode::kCtrlC), 1},
      {"\x01", Control(0x01), 1},
      {std::string(1, '\0'), Control(0x00), 1},
      // UTF-8 characters of the code page, and others.
      {"\u00e9x", Char(0x82), 2},
      {"\u2591", Char(0xB0), 3},
      {"\u00a0", Char(0xFF), 2},
      {"\u20ac", Code(KeyCode::kUnrepresentable), 3},
      {"\U0001F600", Code(KeyCode::kUnrepresentable), 4},
      {"\u263a", Code(KeyCode::kUnrepresentable), 3},  // glyph of 01h
      {"\x80", Code(KeyCode::kUnrepresentable), 1},
      {"\xff", Code(KeyCode::kUnrepresentable), 1},
      {"\xc3"
       "a",
       Code(KeyCode::kUnrepresentable), 1},
      // Cursor and editing keys: xterm, VT220, SS3.
      {"\x1b[A", Code(KeyCode::kUp), 3},
      {"\x1b[B", Code(KeyCode::kDown), 3},
      {"\x1b[C", Code(KeyCode::kRight), 3},
      {"\x1b[D", Code(KeyCode::kLeft), 3},
      {"\x1b[H", Code(KeyCode::kHome), 3},
      {"\x1b[F", Code(KeyCode::kEnd), 3},
      {"\x1bOA", Code(KeyCode::kUp), 3},
      {"\x1bOH", Code(KeyCode::kHome), 3},
      {"\x1bOF", Code(KeyCode::kEnd), 3},
      {"\x1bOM", Code(KeyCode::kEnter), 3},
      {"\x1b[1~", Code(KeyCode::kHome), 4},
      {"\x1b[7~", Code(KeyCode::kHome), 4},
      {"\x1b[2~", Code(KeyCode::kInsert), 4},
      {"\x1b[3~", Code(KeyCode::kDelete), 4},
      {"\x1b[4~", Code(KeyCode::kEnd), 4},
      {"\x1b[8~", Code(KeyCode::kEnd), 4},
      {"\x1b[5~", Code(KeyCode::kPageUp), 4},
      {"\x1b[6~", Code(KeyCode::kPageDown), 4},
      // A modifier is passed over: the key is the same.
      {"\x1b[1;5C", Code(KeyCode::kRight), 6},
      {"\x1b[1;2A", Code(KeyCode::kUp), 6},
      {"\x1b[3;3~", Code(KeyCode::kDelete), 6},
      {"\x1bO5D", Code(KeyCode::kLeft), 4},
      // Function keys.
      {"\x1bOP", F(1), 3},
      {"\x1bOS", F(4), 3},
      {"\x1b[1;2P", F(1), 6},
      {"\x1b[11~", F(1), 5},
      {"\x1b[15~", F(5), 5},
      {"\x1b[17~", F(6), 5},
      {"\x1b[21~", F(10), 5},
      {"\x1b[23~", F(11), 5},
      {"\x1b[24;5~", F(12), 7},
      {"\x1b[[A", F(1), 4},
      {"\x1b[[E", F(5), 4},
      // Unknown sequences are consumed whole.
      {"\x1b[Z", Code(KeyCode::kUnknown), 3},
      {"\x1b[99~x", Code(KeyCode::kUnknown), 5},
      {"\x1b[2C", Code(KeyCode::kUnknown), 4},
      {"\x1b[<0;10;5M", Code(KeyCode::kUnknown), 10},
      {"\x1b[?1;2c", Code(KeyCode::kUnknown), 7},
      {"\x1b[1 q", Code(KeyCode::kUnknown), 5},
      {"\x1b[1;2;3A", Code(KeyCode::kUnknown), 8},
      {"\x1bOz", Code(KeyCode::kUnknown), 3},
      {"\x1b[[Z", Code(KeyCode::kUnknown), 4},
      // ESC and a key is Alt with that key.
      {"\x1bx", Code(KeyCode::kUnknown), 2},
      {"\x1b\x1b[A", Code(KeyCode::kUnknown), 4},
      {"\x1b\u00e9", Code(KeyCode::kUnknown), 3},
      // A byte that cannot belong to a sequence ends it and stays.
      {"\x1b[1\x03", Code(KeyCode::kUnknown), 3},
  };
  for (const Case& c : cases) {
    // The default argument says more may follow, so these keys must be decided from their bytes
    // alone, without a timeout.
    const DecodedKey decoded = DecodeKey(c.bytes);
    // PrintToString escapes control bytes, so a failure message does not send a raw ESC to the
    // terminal.
    EXPECT_TRUE(decoded.complete) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.key, c.key) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoderTest, PrefixesWaitAndAreDecidedWhenNothingFollows) {
  const std::vector<Case> cases = {
      {"\x1b", Code(KeyCode::kEscape), 1},
      {"\x1b[", Code(KeyCode::kUnknown), 2},
      {"\x1b[1;", Code(KeyCode::kUnknown), 4},
      {"\x1bO", Code(KeyCode::kUnknown), 2},
      {"\x1b[[", Code(KeyCode::kUnknown), 3},
      {"\x1b\x1b", Code(KeyCode::kUnknown), 2},
      {"\xe2\x96", Code(KeyCode::kUnrepresentable), 2},
      {"\xc3", Code(KeyCode::kUnrepresentable), 1},
  };
  // TerminalKeyboard::ReadKey starts with an empty buffer and relies on this answer to wait for
  // the first byte.
  EXPECT_FALSE(DecodeKey("").complete);
  for (const Case& c : cases) {
    EXPECT_FALSE(DecodeKey(c.bytes).complete)
        << testing::PrintToString(c.bytes);
    // Only the flag differs from the call above. The length must cover the whole prefix: if ESC [
    // consumed just 1 byte, the bracket would show up as the next character.
    const DecodedKey decided = DecodeKey(c.bytes, /*more_may_follow=*/false);
    EXPECT_TRUE(decided.complete) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decided.key, c.key) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decided.length, c.length) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoderTest, EndlessSequenceIsCutAsUnknown) {
  // Digits are parameters and never end a sequence, so without a limit a reader would collect
  // bytes forever. Here all 102 bytes must go as one unknown key.
  const std::string garbage = "\x1b[" + std::string(100, '1');
  const DecodedKey decoded = DecodeKey(garbage);
  EXPECT_TRUE(decoded.complete);
  EXPECT_EQ(decoded.key.code, KeyCode::kUnknown);
  EXPECT_EQ(decoded.length, garbage.size());
}

TEST(KeyDecoderTest, PcKeyBytes) {
  struct PcCase {
    Key key;
    std::string bytes;
  };
  auto two = [](int code) {
    // Built from two chars because a literal starting with NUL would become an empty string. The
    // cast is needed since braces refuse to narrow an int.
    return std::string{'\0', static_cast<char>(code)};
  };
  // F1 and F10 pin both ends of a run of consecutive codes (3Bh + 9 = 44h), while F11 and F12 lie
  // outside it. Character 82h must come back as that single byte, not as UTF-8.
  const std::vector<PcCase> cases = {
      {Char('y'), "y"},
      {Char(0x82), "\x82"},
      {Control(0x01), "\x01"},
      {Code(KeyCode::kEnter), "\r"},
      {Code(KeyCode::kBackspace), "\b"},
      {Code(KeyCode::kTab), "\t"},
      {Code(KeyCode::kEscape), "\x1b"},
      {Code(KeyCode::kUp), two(0x48)},
      {Code(KeyCode::kDown), two(0x50)},
      {Code(KeyCode::kLeft), two(0x4B)},
      {Code(KeyCode::kRight), two(0x4D)},
      {Code(KeyCode::kHome), two(0x47)},
      {Code(KeyCode::kEnd), two(0x4F)},
      {Code(KeyCode::kPageUp), two(0x49)},
      {Code(KeyCode::kPageDown), two(0x51)},
      {Code(KeyCode::kInsert), two(0x52)},
      {Code(KeyCode::kDelete), two(0x53)},
      {F(1), two(0x3B)},
      {F(10), two(0x44)},
      {F(11), two(0x85)},
      {F(12), two(0x86)},
      {Code(KeyCode::kUnknown), ""},
      {Code(KeyCode::kUnrepresentable), ""},
  };
  for (const PcCase& c : cases) {
    // An enum class has no stream output, hence the cast. The function number tells apart the F
    // keys, which share one code.
    EXPECT_EQ(PcKeyBytes(c.key), c.bytes)
        << static_cast<int>(c.key.code) << " " << c.key.function;
  }
}

}  // namespace
}  // namespace common
