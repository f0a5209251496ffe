// A channel record as text for the operator: UTF-8, from code page 437.
#ifndef FORMATS_CHANNEL_TEXT_H_
#define FORMATS_CHANNEL_TEXT_H_

#include <string>

#include "formats/bank_record.h"

namespace common {

// The description with its trailing blanks (and zero bytes) cut.
std::string DescriptionText(const BankRecord& record);

// The mode name as the report shows it: three characters.
std::string ModeText(const BankRecord& record);

// "" for a channel as the programs write it, else the unexpected fields
// with their bytes in hexadecimal: "unexpected: byte 5 is 41, bytes 7-14
// are 20 20 20 20 20 20 20 20".
std::string UnexpectedText(const BankRecord& record);

// One channel for a listing line: frequency right-aligned in 11 columns,
// mode, description, and any unexpected bytes in brackets; "(empty)" for
// an empty channel.
std::string ChannelLine(const BankRecord& record);

}  // namespace common

#endif  // FORMATS_CHANNEL_TEXT_H_
