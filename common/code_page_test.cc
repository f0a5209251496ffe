/*
 * Checks the byte glyphs in both directions, from a code page byte to Unicode and UTF-8 and from a
 * typed character back to its byte, and the UTF-8 helpers beneath them. The expected glyphs from
 * 80h up come from iconv, so these tests need an iconv that knows CP437.
 */
#include "common/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace common {
namespace {

TEST(CodePageTest, GlyphsOfBytes) {
  const std::vector<std::pair<uint8_t, std::string>> cases = {
      {0x00, " "},      {0x01, "\u263a"}, {0x07, "\u2022"}, {0x0A, "\u25d9"},
      {0x0D, "\u266a"}, {0x1B, "\u2190"}, {0x1F, "\u25bc"}, {0x20, " "},
      {0x41, "A"},      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00c7"},
      {0x82, "\u00e9"}, {0xB0, "\u2591"}, {0xC4, "\u2500"}, {0xE1, "\u00df"},
      {0xFE, "\u25a0"}, {0xFF, "\u00a0"},
  };
  for (const auto& [byte, utf8] : cases) {
    EXPECT_EQ(Cp437ToUtf8(byte), utf8) << int{byte};
  }
  EXPECT_EQ(Cp437ToUnicode(0xB0), U'\u2591');
}

TEST(CodePageTest, NoGlyphIsAControlByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view utf8 = Cp437ToUtf8(static_cast<uint8_t>(byte));
    ASSERT_FALSE(utf8.empty()) << byte;
    // The cast matters where char is signed: a UTF-8 byte such as E2h would be negative and count
    // as below 20h.
    for (char c : utf8) {
      EXPECT_FALSE(static_cast<uint8_t>(c) < 0x20 || c == 0x7F) << byte;
    }
  }
}

TEST(CodePageTest, TypedCharactersMapBackToTheirBytes) {
  // Starts at 20h and leaves out 7Fh because Cp437FromUtf8 gives nothing for control bytes, though
  // they have glyphs.
  for (int byte = 0x20; byte < 256; ++byte) {
    if (byte == 0x7F) continue;
    const auto b = static_cast<uint8_t>(byte);
    EXPECT_EQ(Cp437FromUtf8(Cp437ToUtf8(b)), b) << byte;
  }
}

TEST(CodePageTest, OtherCharactersAreNotRepresentable) {
  // "ab" converts without an error but fills two output bytes where exactly one is accepted; the
  // empty text is refused before iconv is called.
  for (std::string text : {"\u263a", "\u2302", "\u20ac", "\U0001F600", "\xc3",
                           "\xc0\x80", "ab", ""}) {
    EXPECT_EQ(Cp437FromUtf8(text), std::nullopt)
        << testing::PrintToString(text);
  }
}

TEST(CodePageTest, Utf8Forms) {
  EXPECT_EQ(EncodeUtf8(U'A'), "A");
  EXPECT_EQ(EncodeUtf8(U'\u00e9'), "\u00e9");
  EXPECT_EQ(EncodeUtf8(U'\u2591'), "\u2591");
  EXPECT_EQ(EncodeUtf8(U'\U0001F600'), "\U0001F600");
  EXPECT_EQ(Utf8SequenceLength('a'), 1);
  EXPECT_EQ(Utf8SequenceLength(0xC3), 2);
  EXPECT_EQ(Utf8SequenceLength(0xE2), 3);
  EXPECT_EQ(Utf8SequenceLength(0xF0), 4);
  // 80h is a continuation byte, C1h could only start an overlong form, and F5h would start values
  // above 10FFFFh.
  EXPECT_EQ(Utf8SequenceLength(0x80), 0);
  EXPECT_EQ(Utf8SequenceLength(0xC1), 0);
  EXPECT_EQ(Utf8SequenceLength(0xF5), 0);
}

}  // namespace
}  // namespace common
