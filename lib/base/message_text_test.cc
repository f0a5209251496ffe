/*
 * Compares the quoting of names and fields with literal expected texts. Backslashes in those are
 * doubled for C++, so "\\033" stands for the four characters that are printed.
 */
#include "base/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

using namespace std::string_literals;

TEST(MessageTextTest, NamesWithControlsAreQuotedAsTheShellReadsThem) {
  struct Case {
    std::string name;
    std::string shown;
  };
  // A run of escaped bytes shares one $'...', and a quote is rewritten only when the name needs
  // quoting at all. The literal with \x9B is split because a hex escape would take in the "1" that
  // follows; the s suffix keeps the zero byte inside the string.
  const Case cases[] = {
      {"NIGHT0615.PRN", "NIGHT0615.PRN"},
      {"my night's.PRN", "my night's.PRN"},  // nothing to escape
      {"caf\xC3\xA9.frr", "caf\xC3\xA9.frr"},
      {"NIGHT\033[2J.PRN", "'NIGHT'$'\\033''[2J.PRN'"},
      {"\033]0;x\a", "$'\\033'']0;x'$'\\a'"},
      {"a\tb\nc\r", "'a'$'\\t''b'$'\\n''c'$'\\r'"},
      {"it's\x7F", "'it'\\''s'$'\\177'"},
      {"\x01\x1F", "$'\\001\\037'"},
      // A C1 control as UTF-8 and a stray byte.
      {"a\xC2\x9B"
       "1m",
       "'a'$'\\302\\233''1m'"},
      {"x\xFFy", "'x'$'\\377''y'"},
      {"a\0b"s, "'a'$'\\000''b'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageName(c.name), c.shown) << c.name;
  }
}

TEST(MessageTextTest, FieldsAreQuotedEscapedAndCut) {
  EXPECT_EQ(MessageField("12x"), "'12x'");
  EXPECT_EQ(MessageField(""), "''");
  EXPECT_EQ(MessageField("it's"), "'it's'");
  EXPECT_EQ(MessageField("a\tb"), "'a'$'\\t''b'");
  EXPECT_EQ(MessageField("\033[31m"), "$'\\033''[31m'");
  const std::string long_field(10 << 20, 'A');
  EXPECT_EQ(MessageField(long_field),
            "'" + std::string(kMessageFieldLength, 'A') + "'...");
  // Exactly 40 characters get no "...", since the cut is noted only when a 41st is waiting.
  EXPECT_EQ(MessageField(std::string(kMessageFieldLength, 'A')),
            "'" + std::string(kMessageFieldLength, 'A') + "'");
  // Characters are counted, not bytes; an escaped byte is one.
  std::string accents;
  for (std::size_t i = 0; i < kMessageFieldLength; ++i) accents += "\xC3\xA9";
  // Forty accented letters are 80 bytes and still shown whole.
  EXPECT_EQ(MessageField(accents + "\xC3\xA9"), "'" + accents + "'...");
  const std::string escapes(kMessageFieldLength + 1, '\033');
  std::string shown = "$'";
  for (std::size_t i = 0; i < kMessageFieldLength; ++i) shown += "\\033";
  EXPECT_EQ(MessageField(escapes), shown + "'...");
}

}  // namespace
}  // namespace common
