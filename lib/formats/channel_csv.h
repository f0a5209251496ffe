// The two CSV layouts of a bank's channels: banklist writes them, bankload
// reads them back.  Both are RFC 4180 text in UTF-8 with a header row.
//
// The bank layout, one row per channel:
//
//   bank,channel,frequency_mhz,mode,description
//   3,1,162.47501,NFM, FIRE DISPATCH
//   3,2,,,
//
// frequency_mhz is the stored frequency with five decimals, mode the mode
// name of a report without blanks (NFM, AM, WFM, CW, LSB, USB), the
// description as stored without its trailing blanks, written glyph for
// glyph (base/code_page.h: a control byte as its symbol, 00h as U+2400)
// so that it reads back byte for byte.  An empty channel (frequency 0) has
// an empty frequency, mode and description.
//
// The channel-list layout that radio programming tools exchange, one row
// per channel that holds something, in channel order:
//
//   Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,
//   DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,
//   Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE
//   1, FIRE DISPATCH,162.475010,,0.000000,,88.5,88.5,023,NN,023,
//   Tone->Tone,FM,5.00,,,,,,,
//
// (each row on one line).  Location counts the rows from 1, Name is the
// description as in the bank layout, Frequency in MHz with six decimals,
// Mode one of the names below; the other columns hold the values that mean
// "nothing special".
// A reader finds the columns by their names in the header row, without
// regard to letter case, and ignores the columns it does not use.
//
//   mode letter       W    N          A          U    L    C
//   channel list      WFM  FM         AM         USB  LSB  CW
//   also read as           NFM        NAM                  CWR
#ifndef FORMATS_CHANNEL_CSV_H_
#define FORMATS_CHANNEL_CSV_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The columns of the bank layout, in order.
inline constexpr std::array<std::string_view, 5> kBankCsvColumns = {
    "bank", "channel", "frequency_mhz", "mode", "description"};

// The columns of the channel-list layout, in order, and the value each
// holds in a row (empty for the columns that the row fills).
struct ChannelListColumn {
  std::string_view name;
  std::string_view neutral;
};
inline constexpr std::array<ChannelListColumn, 21> kChannelListColumns = {{
    {"Location", ""},       {"Name", ""},           {"Frequency", ""},
    {"Duplex", ""},         {"Offset", "0.000000"}, {"Tone", ""},
    {"rToneFreq", "88.5"},  {"cToneFreq", "88.5"},  {"DtcsCode", "023"},
    {"DtcsPolarity", "NN"}, {"RxDtcsCode", "023"},  {"CrossMode", "Tone->Tone"},
    {"Mode", ""},           {"TStep", "5.00"},      {"Skip", ""},
    {"Power", ""},          {"Comment", ""},        {"URCALL", ""},
    {"RPT1CALL", ""},       {"RPT2CALL", ""},       {"DVCODE", ""},
}};

// The header row of each layout: its column names, comma-separated,
// without a line end.
std::string BankCsvHeader();
std::string ChannelListCsvHeader();

// The description field of a channel from the description as stored.
std::string CsvDescription(std::string_view stored);

// The letter of a mode name of the bank layout, without regard to letter
// case; nothing for any other text.
std::optional<char> BankCsvModeLetter(std::string_view name);

// The mode and description cells of a row as a layout reads them: each
// text without the ' of a safe cell (formats/csv.h CsvCellText), and the
// letter of the mode named, blanks around the name cut (nothing for a
// name the layout lacks).
struct ChannelCells {
  std::string mode;
  std::string description;
  std::optional<char> mode_letter;
};
ChannelCells BankCsvCells(std::string_view mode, std::string_view description);
ChannelCells ChannelListCells(std::string_view mode, std::string_view name);

// The channel-list name of a mode letter; nothing for a letter the table
// lacks.
std::optional<std::string_view> ChannelListModeName(char letter);
// The letter of a channel-list mode name (the table's names and the ones
// also read), without regard to letter case; nothing for any other text.
std::optional<char> ChannelListModeLetter(std::string_view name);

}  // namespace common

#endif  // FORMATS_CHANNEL_CSV_H_
