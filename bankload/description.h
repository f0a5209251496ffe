// A description from the CSV (UTF-8) as the bank file holds it: code page
// 437, at most 25 characters.
//
// The text is converted as the dialogue programs convert what is typed
// (common/code_page.h): a character that the code page lacks, and a
// control character, becomes "?"; a byte that is not part of valid UTF-8
// is taken as the code page character of that byte.  Trailing blanks are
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
