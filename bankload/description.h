// A description from the CSV (UTF-8) as the bank file holds it: code page
// 437, at most 25 characters.
//
// The text is converted glyph for glyph (base/code_page.h
// GlyphTextToCp437), so that what banklist wrote reads back byte for byte:
// every character of the code page is its byte, the symbols that stand for
// the control bytes and U+2400 for 00h included.  A character that the code
// page lacks, and a control character of the text itself (a tab, a line
// end), becomes "?"; a byte that is not part of valid UTF-8 is taken as the
// code page character of that byte.  Trailing blanks are
// dropped (the record is blank-filled anyway), leading ones kept; what is
// left beyond 25 characters is cut.
#ifndef BANKLOAD_DESCRIPTION_H_
#define BANKLOAD_DESCRIPTION_H_

#include <string>
#include <string_view>

namespace bankload {

inline constexpr char kDescriptionStandIn = '?';

struct Description {
  std::string cp437;
  // Some character became the stand-in.
  bool lacked = false;
  // Characters past the 25th were cut.
  bool cut = false;
};

Description BankDescription(std::string_view utf8);

}  // namespace bankload

#endif  // BANKLOAD_DESCRIPTION_H_
