/*
 * Turns the fields of a bank record into text for a listing. ChannelLine puts the line together
 * from the other functions here; the description and mode go through Utf8, while unexpected bytes
 * are shown in hexadecimal and so need no conversion.
 */
#include "formats/channel_text.h"

#include <cstdio>

#include "base/code_page.h"
#include "formats/report_line.h"

namespace common {
namespace {

constexpr char kEmptyChannel[] = "(empty)";
constexpr int kFrequencyColumns = 11;

std::string HexBytes(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    char hex[4];
    // Without the cast a byte from 80 up could be sign-extended where char is signed, and print as
    // FFFFFFxx instead of two digits.
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(byte));
    if (!text.empty()) text += ' ';
    text += hex;
  }
  return text;
}

std::string Utf8(std::string_view cp437) {
  std::string text;
  AppendCp437AsUtf8(cp437, text);
  return text;
}

}  // namespace

std::string DescriptionText(const BankRecord& record) {
  const std::string_view stored =
      record.Field(kDescriptionOffset, kDescriptionWidth);
  // The length 2 is given because a view made from the bare literal would end at its zero byte and
  // hold only the blank.
  const std::size_t last = stored.find_last_not_of(std::string_view(" \0", 2));
  return Utf8(stored.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

std::string ModeText(const BankRecord& record) {
  return Utf8(ModeName(record.Field(kModeOffset, kModeWidth)));
}

std::string UnexpectedText(const BankRecord& record) {
  std::string text;
  for (const UnexpectedField& field : UnexpectedFields(record)) {
    text += text.empty() ? "unexpected: " : ", ";
    const std::string_view bytes = record.Field(field.offset, field.width);
    if (field.width == 1) {
      text += "byte " + std::to_string(field.offset) + " is ";
    } else {
      // The range names its last byte, hence the - 1: offset 7 and width 8 give "bytes 7-14".
      text += "bytes " + std::to_string(field.offset) + "-" +
              std::to_string(field.offset + field.width - 1) + " are ";
    }
    text += HexBytes(bytes);
  }
  return text;
}

std::string ChannelLine(const BankRecord& record) {
  if (IsEmptyChannel(record)) return kEmptyChannel;
  char frequency[24];  // right-aligned in its columns
  // The width is a minimum: a shorter text is padded on the left to 11 columns, a longer one is
  // not cut to them.
  std::snprintf(frequency, sizeof frequency, "%*s", kFrequencyColumns,
                FrequencyText(record.Frequency()).c_str());
  std::string line = std::string(frequency) + "  " + ModeText(record);
  const std::string description = DescriptionText(record);
  if (description.empty()) {
    // With no description to follow, the blanks that pad the mode name would end the line, so they
    // are cut.
    line.erase(line.find_last_not_of(' ') + 1);
  } else {
    line += "  " + description;
  }
  const std::string unexpected = UnexpectedText(record);
  if (!unexpected.empty()) line += "  [" + unexpected + "]";
  return line;
}

}  // namespace common
