#include "bankload/description.h"

#include <gtest/gtest.h>

namespace bankload {
namespace {

TEST(DescriptionTest, Utf8BecomesCodePage437CutAt25) {
  struct Case {
    std::string utf8;
    std::string cp437;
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
      // The glyphs banklist writes for control bytes are those bytes; a
      // control character of the text itself is not.
      {"\xE2\x98\xBA\xE2\x8C\x82\xE2\x96\xBC", "\x01\x7F\x1F", false, false},
      {"A\xE2\x90\x80\xE2\x90\x80", std::string("A\0\0", 3), false, false},
      {"\xC2\xA0 \xE2\x99\xAA \x0D", "\xFF \x0D ?", true, false},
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
    // The rows have no names, so a failure prints the input text to tell which one it was.
    EXPECT_EQ(description.cp437, c.cp437) << c.utf8;
    EXPECT_EQ(description.lacked, c.lacked) << c.utf8;
    EXPECT_EQ(description.cut, c.cut) << c.utf8;
  }
}

}  // namespace
}  // namespace bankload
