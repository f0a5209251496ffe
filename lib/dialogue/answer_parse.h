// Taking a prompt's answer line apart.
//
// Text answers: leading blanks (space, tab, LF) are skipped.  A double quote
// starts a quoted value that runs to the next double quote (or the end),
// commas and blanks included.  Otherwise the value runs to the first comma
// or the end and loses its trailing spaces.  After the value only blanks may
// follow; anything else (a comma, text behind a closing quote) rejects it.
//
// Number answers: an empty answer, or blanks only, gives 0.  Otherwise the
// number is read by the number reading rule (number_text.h) from the first
// non-blank byte and rounded to the nearest whole number, halves to even.
// Outside -32768 to 32767 it is an overflow; a misplaced type mark is a type
// mismatch; bytes other than blanks behind the number reject the answer.
#ifndef DIALOGUE_ANSWER_PARSE_H_
#define DIALOGUE_ANSWER_PARSE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// Nothing when the answer is rejected ("Redo from start").
std::optional<std::string> ParseTextAnswer(std::string_view answer);

struct NumberAnswer {
  enum class Status { kAccepted, kRejected, kOverflow, kTypeMismatch };
  Status status = Status::kAccepted;
  int16_t value = 0;
};

NumberAnswer ParseNumberAnswer(std::string_view answer);

}  // namespace common

#endif  // DIALOGUE_ANSWER_PARSE_H_
