/*
 * Runs BankDescription over a table of UTF-8 inputs and compares the converted bytes and both
 * flags for each. The rows go from plain conversion through replaced characters to lengths around
 * the 25-character limit.
 */
#include "bankload/description.h"

#include <gtest/gtest.h>

namespace bankload {
namespace {

TEST(DescriptionTest, Utf8BecomesCodePage437CutAt25) {
  struct Case {
    const char* utf8;
    const char* cp437;
    bool lacked;
    bool cut;
  };
  const Case cases[] = {
      {" FIRE DISPATCH", " FIRE DISPATCH", false, false},
      {"", "", false, false},
      {"CAF\xC3\xA9 M\xC3\xBCLLER", "CAF\x82 M\x81LLER", false, false},
      {"\xC2\xB1\xE2\x96\x91\xCE\xA9", "\xF1\xB0\xEA", false, false},
      {"EURO \xE2\x82\xAC", "EURO ?", true, false},
      {"\xF0\x9F\x93\xBB RADIO", "? RADIO", true, false},
      {"TAB\tLINE\nEND", "TAB?LINE?END", true, false},
      {"\xE2\x98\xBA", "?", true, false},            // the shown glyph of 01h
      {"LATIN1 \xE9", "LATIN1 \xE9", false, false},  // not UTF-8: kept
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUVWXY", false, false},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXY", false, true},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY    ", "ABCDEFGHIJKLMNOPQRSTUVWXY", false,
       false},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
       "\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82"
       "\x82\x82\x82\x82\x82\x82\x82\x82",
       false, false},  // 25 characters of two bytes each
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82"
       "\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2"
       "\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
       "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82"
       "\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
       "?????????????????????????", true, true},
      {"  LEADING AND TRAILING  ", "  LEADING AND TRAILING", false, false},
  };
  for (const Case& c : cases) {
    const Description description = BankDescription(c.utf8);
    // EXPECT rather than ASSERT, so that one wrong row still shows its flags and the rows after it
    // are still tried.
    EXPECT_EQ(description.cp437, c.cp437) << c.utf8;
    EXPECT_EQ(description.lacked, c.lacked) << c.utf8;
    EXPECT_EQ(description.cut, c.cut) << c.utf8;
  }
}

}  // namespace
}  // namespace bankload
