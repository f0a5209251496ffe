/*
 * Turns a typed answer into one text or one 16-bit number. Both functions skip leading blanks and
 * refuse an answer with something left over after the value: the text form by returning nothing,
 * the number form by a status in NumberAnswer. The number itself is scanned by ScanNumber, and its
 * range and what follows it are then checked here.
 */
#include "common/answer_parse.h"

#include "common/number_text.h"

namespace common {
namespace {

bool IsAnswerBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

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
    // A quote left open takes everything to the end, trailing blanks included.
    if (close == std::string_view::npos) {
      return std::string(answer.substr(start + 1));
    }
    if (!OnlyBlanksFrom(answer, close + 1)) return std::nullopt;
    return std::string(answer.substr(start + 1, close - start - 1));
  }
  // Quotes count only at the start, so a comma anywhere in an unquoted answer refuses it, even
  // inside later quotes.
  const std::size_t comma = answer.find(',', start);
  if (comma != std::string_view::npos) return std::nullopt;
  std::string_view value = answer.substr(start);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return std::string(value);
}

NumberAnswer ParseNumberAnswer(std::string_view answer) {
  NumberAnswer result;
  const std::size_t start = SkipBlanks(answer, 0);
  if (start == answer.size()) return result;
  const std::string_view rest = answer.substr(start);
  const NumberScan scan = ScanNumber(rest);
  switch (scan.status) {
    case NumberScan::Status::kOk:
      break;
    case NumberScan::Status::kOverflow:
      result.status = NumberAnswer::Status::kOverflow;
      return result;
    case NumberScan::Status::kTypeMismatch:
      result.status = NumberAnswer::Status::kTypeMismatch;
      return result;
  }
  // Beyond 16 bits (32 bits included) the answer cannot be stored.
  const std::optional<int16_t> value = ToInt16(scan.value);
  // The range is tested before the rest of the answer, so an oversized number followed by other
  // text is kOverflow, not kRejected.
  if (!value) {
    result.status = NumberAnswer::Status::kOverflow;
    return result;
  }
  // scan.end counts from the start of rest, not of answer.
  if (!OnlyBlanksFrom(rest, scan.end)) {
    result.status = NumberAnswer::Status::kRejected;
    return result;
  }
  result.value = *value;
  return result;
}

}  // namespace common
