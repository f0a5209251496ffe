/*
 * Checks the conversions between code page 437 and UTF-8 mainly by round trips: text made of each
 * byte value goes out and must come back the same. Tables of fixed pairs pin the characters
 * themselves, since a round trip would also pass with two glyphs swapped. Malformed UTF-8 is fed
 * in as well: the lookup of a single character refuses it, while the conversion of a text keeps
 * its bytes.
 */
#include "base/code_page.h"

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
    // The byte is widened to int because a uint8_t would print as a character.
    EXPECT_EQ(Cp437ToUtf8(byte), utf8) << int{byte};
  }
}

TEST(CodePageTest, NoGlyphIsAControlByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view utf8 = Cp437ToUtf8(static_cast<uint8_t>(byte));
    // An empty glyph would pass the loop below without a single check.
    ASSERT_FALSE(utf8.empty()) << byte;
    for (char c : utf8) {
      // The cast matters where char is signed: the bytes of a multi-byte glyph would be negative
      // there and count as below 20h.
      EXPECT_FALSE(static_cast<uint8_t>(c) < 0x20 || c == 0x7F) << byte;
    }
  }
}

TEST(CodePageTest, TypedCharactersMapBackToTheirBytes) {
  for (int byte = 0x20; byte < 256; ++byte) {
    // The house symbol of 7Fh is no typed character, so it has no way back; the next test expects
    // its refusal.
    if (byte == 0x7F) continue;
    const auto b = static_cast<uint8_t>(byte);
    EXPECT_EQ(Cp437FromUtf8(Cp437ToUtf8(b)), b) << byte;
  }
}

TEST(CodePageTest, OtherCharactersAreNotRepresentable) {
  // The first two are glyphs of control bytes, the next two are absent from the chart, and the
  // rest are not one valid character: cut short, overlong, two characters, none.
  for (std::string text : {"\u263a", "\u2302", "\u20ac", "\U0001F600", "\xc3",
                           "\xc0\x80", "ab", ""}) {
    EXPECT_EQ(Cp437FromUtf8(text), std::nullopt)
        << testing::PrintToString(text);
  }
}

TEST(CodePageTest, TextsCrossIntoAndOutOfUtf8) {
  // code page text, its UTF-8 form
  const std::pair<std::string, std::string> out_cases[] = {
      {"NIGHT.PRN", "NIGHT.PRN"},
      {"\x9a"
       "bertragung \x82.prn",
       "\u00dcbertragung \u00e9.prn"},
      {"CAF\x82.OUT", "CAF\u00e9.OUT"},
      {"\xe1\xb0\xff", "\u00df\u2591\u00a0"},
      {"tab\there", "tab\there"},  // below 80h nothing changes
      {"", ""},
  };
  for (const auto& [cp437, utf8] : out_cases) {
    EXPECT_EQ(Cp437TextToUtf8(cp437), utf8) << cp437;
    EXPECT_EQ(Utf8TextToCp437(utf8, kNameStandIn), cp437) << cp437;
    EXPECT_EQ(Utf8TextToCp437(utf8, std::nullopt), cp437) << cp437;
  }
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8TextToCp437(Cp437TextToUtf8(text), std::nullopt), text)
        << byte;
  }

  // UTF-8 (or not), as a name shows, as an answer reads
  const std::tuple<std::string, std::string, std::string> in_cases[] = {
      {"\u20ac5.PRN", "?5.PRN", "5.PRN"},             // a character it lacks
      {"\U0001F600", "?", ""},                        // four bytes
      {"\u263a", "?", ""},                            // only a control's glyph
      {"CAF\x82.OUT", "CAF\x82.OUT", "CAF\x82.OUT"},  // not UTF-8
      {"\xc3", "\xc3", "\xc3"},                       // cut short
      {"\xc3(", "\xc3(", "\xc3("},                    // bad continuation
      {"\xc0\x80", "\xc0\x80", "\xc0\x80"},           // overlong
      {"\xe0\x80\xaf", "\xe0\x80\xaf", "\xe0\x80\xaf"},  // overlong
      {"\xed\xa0\x80", "\xed\xa0\x80", "\xed\xa0\x80"},  // a surrogate
      {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},
      {"\x80\u00e9", "\x80\x82", "\x80\x82"},  // stray byte, then UTF-8
  };
  // The two results differ only for a valid character the page lacks: U+20AC before "5.PRN"
  // becomes '?' or vanishes. Malformed bytes are kept one by one in both.
  for (const auto& [utf8, shown, answered] : in_cases) {
    EXPECT_EQ(Utf8TextToCp437(utf8, kNameStandIn), shown)
        << testing::PrintToString(utf8);
    EXPECT_EQ(Utf8TextToCp437(utf8, std::nullopt), answered)
        << testing::PrintToString(utf8);
  }
}

TEST(CodePageTest, GlyphTextsReadBackByteForByte) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  const std::string glyphs = Cp437ToGlyphText(every_byte);
  // 00h goes out as U+2400 and not as its screen blank; otherwise it would read back as 20h.
  EXPECT_TRUE(glyphs.starts_with("\u2400\u263a\u263b")) << glyphs;
  EXPECT_NE(glyphs.find(" !\"#"), std::string::npos);
  EXPECT_TRUE(glyphs.ends_with("\u25a0\u00a0"));
  EXPECT_EQ(GlyphTextToCp437(glyphs, std::nullopt), every_byte);
  EXPECT_EQ(GlyphTextToCp437(glyphs, '?'), every_byte);
  // Anything else as Utf8TextToCp437 takes it.
  for (const std::string text :
       {"\u20ac5", "\xc3(", "\x80\u00e9", "tab\there", "\U0001F600"}) {
    EXPECT_EQ(GlyphTextToCp437(text, '?'), Utf8TextToCp437(text, '?'))
        << testing::PrintToString(text);
  }
}

// A run of text converts as its bytes one by one, whatever byte stands at
// whatever place among printable ones (runs are taken 8 bytes at a time).
TEST(CodePageTest, RunsConvertAsTheirBytes) {
  for (int byte = 0; byte < 256; ++byte) {
    // 17 bytes are two whole words and one byte over, so the places reach the first word, the
    // second and the tail, which is tested through the last 8 bytes of the text, places 9 to 16.
    for (std::size_t at = 0; at < 17; ++at) {
      std::string text(17, 'a');
      text[at] = static_cast<char>(byte);
      std::string expected;
      for (const char c : text)
        expected += Cp437ToUtf8(static_cast<uint8_t>(c));
      // Text already in `out` must stay in front of what is appended.
      std::string out = "x";
      AppendCp437AsUtf8(text, out);
      ASSERT_EQ(out, "x" + expected) << "byte " << byte << " at " << at;
    }
  }
}

TEST(CodePageTest, Utf8Forms) {
  EXPECT_EQ(Utf8SequenceLength('a'), 1);
  EXPECT_EQ(Utf8SequenceLength(0xC3), 2);
  EXPECT_EQ(Utf8SequenceLength(0xE2), 3);
  EXPECT_EQ(Utf8SequenceLength(0xF0), 4);
  EXPECT_EQ(Utf8SequenceLength(0x80), 0);
  EXPECT_EQ(Utf8SequenceLength(0xC1), 0);
  EXPECT_EQ(Utf8SequenceLength(0xF5), 0);
}

TEST(PrintableAsciiTest, KeepsPrintableAsciiAndMarksEveryOtherByte) {
  EXPECT_EQ(PrintableAscii("CAFE 1~"), "CAFE 1~");
  // The length is given because the text holds a zero byte, which would end it early. Of the
  // escape sequence only the escape byte is replaced; "[31m" stays as plain text.
  EXPECT_EQ(PrintableAscii(std::string("\x82\t\x1b[31m\x7f\0A", 10)),
            "???[31m??A");
}

}  // namespace
}  // namespace common
