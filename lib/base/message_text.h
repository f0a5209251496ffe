// Texts from files and command lines echoed in the tools' messages, made
// safe to print.
//
// No byte that a terminal takes as a control is written as it is: the
// bytes 00h to 1Fh and 7Fh, the UTF-8 form of a C1 control (U+0080 to
// U+009F) and a byte that is not part of valid UTF-8 are shown as the
// shell's $'...' quoting writes them, a run of them at a time: \a \b \t \n
// \v \f \r by name, any other as three octal digits (\033).  Every other
// character stays as it is.
//
// MessageName: a file name as it is when it holds no such byte; otherwise
// in single quotes, each run of such bytes as $'...' and a quote as '\'',
// the form a shell reads back as the same name, as coreutils quotes names:
// "NIGHT\033[2J.PRN" shows as 'NIGHT'$'\033''[2J.PRN'.
//
// MessageField: the text of a field in single quotes, escaped the same way
// (a quote in it stays as it is), cut to its first kMessageFieldLength
// characters (an escaped byte counts as one) with "..." behind the quotes:
// "a\tb" shows as 'a'$'\t''b'.
#ifndef BASE_MESSAGE_TEXT_H_
#define BASE_MESSAGE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

inline constexpr std::size_t kMessageFieldLength = 40;

std::string MessageName(std::string_view name);
std::string MessageField(std::string_view text);

}  // namespace common

#endif  // BASE_MESSAGE_TEXT_H_
