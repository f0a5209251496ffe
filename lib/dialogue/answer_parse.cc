/*
 * Turns a raw answer line into a text value or a 16-bit number. Both parsers skip leading blanks,
 * take the value, and use the same blank test on what follows a closing quote or a number. They
 * keep nothing between calls; the result alone tells the caller whether to ask again.
 */
#include "dialogue/answer_parse.h"

#include "base/number_text.h"

namespace common {
namespace {

bool IsAnswerBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// For a start within the answer the result is at most answer.size(), so it can be given to substr
// even when only blanks are left.
std::size_t SkipBlanks(std::string_view answer, std::size_t from) {
  while (from < answer.size() && IsAnswerBlank(answer[from])) ++from;
  return from;
}

// Only blanks from `from` to the end.
bool OnlyBlanksFrom(std::string_view answer, std::size_t from) {
  return SkipBlanks(answer, from) == answer.size();
}

}  // namespace

std::optional<std::string> ParseTextAnswer(std::string_view answer) {
  const std::size_t start = SkipBlanks(answer, 0);
  if (start < answer.size() && answer[start] == '"') {
    const std::size_t close = answer.find('"', start + 1);
    if (close == std::string_view::npos) {
      return std::string(answer.substr(start + 1));
    }
    if (!OnlyBlanksFrom(answer, close + 1)) return std::nullopt;
    // For "a,b" in quotes, start is 0 and close is 4, which gives the 3 bytes between them.
    return std::string(answer.substr(start + 1, close - start - 1));
  }
  // A quote inside an unquoted value protects nothing: a"b,c" is rejected for its comma.
  const std::size_t comma = answer.find(',', start);
  if (comma != std::string_view::npos) return std::nullopt;
  std::string_view value = answer.substr(start);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return std::string(value);
}

NumberAnswer ParseNumberAnswer(std::string_view answer) {
  using Status = NumberAnswer::Status;
  const std::size_t start = SkipBlanks(answer, 0);
  if (start == answer.size()) return {Status::kAccepted, 0};
  const std::string_view rest = answer.substr(start);
  const NumberScan scan = ScanNumber(rest);
  if (scan.status == NumberScan::Status::kTypeMismatch) {
    return {Status::kTypeMismatch, 0};
  }
  // Beyond 16 bits (32 bits included) the answer cannot be stored.
  const std::optional<int16_t> value = scan.status == NumberScan::Status::kOk
                                           ? ToInt16(scan.value)
                                           : std::nullopt;
  if (!value) return {Status::kOverflow, 0};
  // scan.end counts from the start of rest, not of answer. An answer without a number, such as
  // abc, passes the checks above and is rejected here.
  if (!OnlyBlanksFrom(rest, scan.end)) return {Status::kRejected, 0};
  return {Status::kAccepted, *value};
}

}  // namespace common
