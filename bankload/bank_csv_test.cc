/*
 * Feeds small CSV texts to ReadBankCsv and compares the channels, line numbers and exact message
 * texts that come back. Tests of single rows go through CheckRows, which puts a header before each
 * row and reads it for bank 3. The other tests build whole files, for what depends on several
 * rows: repeated channels, the limit of 100, missing columns, line ends and the cap on kept
 * messages. The message texts are compared in full and in order, so a change of wording or of the
 * order of checks in the reader shows up here.
 */
#include "bankload/bank_csv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/bank_record.h"

namespace bankload {
namespace {

using common::ChannelRecord;
using common::EmptyChannelRecord;

constexpr char kBankHeader[] =
    "bank,channel,frequency_mhz,mode,description\r\n";
// Mode is the 13th column, so a row needs ten commas between its frequency and its mode.
constexpr char kListHeader[] =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
    "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment\n";

// Takes the texts alone, so that one comparison covers their number, order and wording. Messages
// past kShownMessages are not in the list; those show only in the counts.
std::vector<std::string> Texts(const CsvReading& reading) {
  std::vector<std::string> texts;
  for (const CsvMessage& message : reading.messages) {
    texts.push_back(message.text);
  }
  return texts;
}

// One row of a table: the row after the header, what it stores at which
// channel (channel 0: nothing) and the messages it gives.
struct RowCase {
  std::string row;
  int channel;
  common::BankRecord record;
  // Warnings belong here as well as errors, so a row that is stored can still have messages.
  std::vector<std::string> messages;
};

// Reads each row as a file of its own, so no case sees the channels or messages of another. Rows
// of the bank layout must name bank 3 to be stored.
void CheckRows(const std::string& header, const std::vector<RowCase>& cases,
               std::optional<CsvLayout> layout = std::nullopt) {
  for (const RowCase& c : cases) {
    const CsvReading reading = ReadBankCsv(header + c.row, "in.csv", 3, layout);
    EXPECT_EQ(Texts(reading), c.messages) << c.row;
    // A row that stores nothing must also count as an error; a warning alone would not do.
    if (c.channel == 0) {
      EXPECT_TRUE(reading.channels.empty()) << c.row;
      EXPECT_GT(reading.ErrorCount(), 0u) << c.row;
      continue;
    }
    // The lines below read channels[0], so a wrong size has to stop here. It leaves CheckRows, and
    // the cases after this one are then not run.
    ASSERT_EQ(reading.channels.size(), 1u) << c.row;
    EXPECT_EQ(reading.channels[0].channel, c.channel) << c.row;
    EXPECT_EQ(reading.channels[0].line, 2) << c.row;
    EXPECT_EQ(reading.channels[0].record, c.record) << c.row;
  }
}

TEST(BankCsvTest, RowsOfTheBankLayout) {
  // The euro sign is three bytes in UTF-8 but one character, so it becomes a single '?'. The blank
  // before CAF is part of the description and is kept.
  const std::string description_error =
      "in.csv:2: warning: description ' CAF\xE2\x82\xAC' has characters that "
      "code page 437 lacks; stored as ' CAF?'";
  CheckRows(
      kBankHeader,
      {
          {"3,1,162.47501,NFM, FIRE DISPATCH",
           1,
           ChannelRecord(16247501, 'N', " FIRE DISPATCH"),
           {}},
          {" 3 , 100 ,27.185,am,\"CB, 19\"\r\n",
           100,
           ChannelRecord(2718500, 'A', "CB, 19"),
           {}},
          {"3,7,,,", 7, EmptyChannelRecord(), {}},
          {"3,7,,NFM,OLD",
           7,
           EmptyChannelRecord(),
           {"in.csv:2: warning: no frequency: an empty channel, its mode and "
            "description left out"}},
          // Frequency 0, as older exports wrote an empty channel.
          {"3,7,0.00000,,", 7, EmptyChannelRecord(), {}},
          {"3,7, -0 ,,", 7, EmptyChannelRecord(), {}},
          {"3,7,0.00000,NFM,",
           7,
           EmptyChannelRecord(),
           {"in.csv:2: warning: frequency 0.00000: an empty channel, its "
            "mode and description left out"}},
          {"3,7,0.000001,NFM,",
           0,
           {},
           {"in.csv:2: frequency 0.000001 MHz is outside the receiver's "
            "range of 0.1 to 2036 MHz"}},
          {"3,7,0.0.0,NFM,",
           0,
           {},
           {"in.csv:2: frequency '0.0.0' is not a number of MHz"}},
          {"3,7,.,NFM,",
           0,
           {},
           {"in.csv:2: frequency '.' is not a number of MHz"}},
          {"3,2,145.5,WFM, CAF\xE2\x82\xAC",
           2,
           ChannelRecord(14550000, 'W', " CAF?"),
           {description_error}},
          {"3,2,145.5,USB,ABCDEFGHIJKLMNOPQRSTUVWXYZ",
           2,
           ChannelRecord(14550000, 'U', "ABCDEFGHIJKLMNOPQRSTUVWXY"),
           {"in.csv:2: warning: description is longer than 25 characters; "
            "cut to 'ABCDEFGHIJKLMNOPQRSTUVWXY'"}},
          {"3,0,145.5,CW,", 0, {}, {"in.csv:2: channel '0' is not 1 to 100"}},
          {"3,101,145.5,LSB,",
           0,
           {},
           {"in.csv:2: channel '101' is not 1 to 100"}},
          {"3,x,145.5,LSB,", 0, {}, {"in.csv:2: channel 'x' is not 1 to 100"}},
          {"17,1,145.5,LSB,",
           0,
           {},
           {"in.csv:2: bank '17' is not 1 to 16",
            "in.csv:1: no row of bank 3"}},
          {"3,1,abc,NFM,",
           0,
           {},
           {"in.csv:2: frequency 'abc' is not a number of MHz"}},
          {"3,1,2036.01,NFM,",
           0,
           {},
           {"in.csv:2: frequency 2036.01 MHz is outside the receiver's range "
            "of 0.1 to 2036 MHz"}},
          {"3,1,0.09,FM,",
           0,
           {},
           {"in.csv:2: frequency 0.09 MHz is outside the receiver's range of "
            "0.1 to 2036 MHz",
            "in.csv:2: unknown mode 'FM' (NFM, AM, WFM, CW, LSB or USB)"}},
          {"3,1,145.5,,",
           0,
           {},
           {"in.csv:2: no mode (NFM, AM, WFM, CW, LSB or USB)"}},
          {"3,1,145.5",
           0,
           {},
           {"in.csv:2: no field for column 'mode'",
            "in.csv:2: no field for column 'description'"}},
      });
}

TEST(BankCsvTest, RowsOfTheChannelList) {
  // The nine columns from Duplex to CrossMode with the commas around them, so that a frequency can
  // stand before it and a mode after it.
  const std::string neutral = ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,";
  // Location has no say in the channel: the rows with 0, 1 and 5 there all land on channel 1. FM
  // is read as N here, though the bank layout refuses it, and a row may end after Mode. A blank
  // frequency is an error in this layout, whereas 0 makes an empty channel.
  CheckRows(
      kListHeader,
      {
          {"1, FIRE,162.475010" + neutral + "FM,5.00,,,",
           1,
           ChannelRecord(16247501, 'N', " FIRE"),
           {}},
          {"0,Weather,162.55" + neutral + "NFM,5.00,,,",
           1,
           ChannelRecord(16255000, 'N', "Weather"),
           {}},
          {"5,,1.8" + neutral + "cwr,5.00,,,",
           1,
           ChannelRecord(180000, 'C', ""),
           {}},
          {"5,,1.8" + neutral + "NAM", 1, ChannelRecord(180000, 'A', ""), {}},
          {"5,,1.8" + neutral + "DV,5.00,,,",
           0,
           {},
           {"in.csv:2: unknown mode 'DV' (WFM, FM, NFM, AM, NAM, USB, LSB, "
            "CW or CWR)"}},
          {"5,,," + neutral.substr(1) + "FM",
           0,
           {},
           {"in.csv:2: no frequency"}},
          {"5,Name,446.00625", 0, {}, {"in.csv:2: no field for column 'Mode'"}},
          {"5,,0.000000" + neutral + "FM",
           1,
           EmptyChannelRecord(),
           {"in.csv:2: warning: frequency 0.000000: an empty channel, its "
            "mode and description left out"}},
          {"5,,2100" + neutral + "FM",
           0,
           {},
           {"in.csv:2: frequency 2100 MHz is outside the receiver's range of "
            "0.1 to 2036 MHz"}},
      });
  // Told by the operator: the same rows.
  CheckRows("Frequency,Mode,Name\n",
            {{"145.5,USB,X", 1, ChannelRecord(14550000, 'U', "X"), {}}},
            CsvLayout::kChannelList);
}

TEST(BankCsvTest, OnlyTheChosenBankAtItsChannels) {
  const CsvReading reading = ReadBankCsv(std::string(kBankHeader) +
                                             "2,1,145.5,NFM,OTHER BANK\r\n"
                                             "3,9,145.5,NFM,NINE\r\n"
                                             ",,,,\r\n"
                                             "3,4,,,\r\n"
                                             "3,9,146,NFM,AGAIN\r\n"
                                             "2,1,not checked,XX,\r\n",
                                         "in.csv", 3, std::nullopt);
  EXPECT_EQ(Texts(reading), (std::vector<std::string>{
                                "in.csv:6: channel 9 given twice (also on "
                                "line 3)"}));
  // The repeated row adds no second entry, and the channels stay in file order, 9 before 4, not
  // sorted by number.
  ASSERT_EQ(reading.channels.size(), 2u);
  EXPECT_EQ(reading.channels[0].channel, 9);
  EXPECT_EQ(reading.channels[1].channel, 4);
  EXPECT_EQ(reading.channels[1].line, 5);
  // The rows of bank 2 are counted, the blank row is not.
  EXPECT_EQ(reading.other_bank_rows, 2u);
  // Rows of the chosen bank must not be counted as those of another.
  EXPECT_EQ(ReadBankCsv(std::string(kBankHeader) + "3,1,,,\r\n", "in.csv", 3,
                        std::nullopt)
                .other_bank_rows,
            0u);
}

TEST(BankCsvTest, ChannelListRowsInFileOrderAtMost100) {
  std::string text = kListHeader;
  // Two rows more than fit, so that the message about the limit is seen to come once and not for
  // each row too many.
  for (int i = 0; i < 102; ++i) {
    text += std::to_string(i) + ",CH" + std::to_string(i) + "," +
            std::to_string(100 + i) + ".5,,,,,,,,,,FM\n";
    if (i == 10) text += ",,,\n";  // a blank row is no channel
  }
  const CsvReading reading = ReadBankCsv(text, "list.csv", 7, std::nullopt);
  EXPECT_EQ(Texts(reading),
            (std::vector<std::string>{
                "list.csv:103: more than 100 channels for one bank"}));
  ASSERT_EQ(reading.channels.size(), 100u);
  EXPECT_EQ(reading.channels[11].channel, 12);
  EXPECT_EQ(reading.channels[11].line, 14);
  EXPECT_EQ(reading.channels[11].record, ChannelRecord(11150000, 'N', "CH11"));
}

TEST(BankCsvTest, ProblemsOfTheWholeFile) {
  struct Case {
    std::string text;
    std::optional<CsvLayout> layout;
    std::vector<std::string> messages;
  };
  // A byte order mark alone counts as no header. With the layout forced to the channel list, the
  // bank header lacks Name and Frequency but not Mode, since its mode column matches without
  // regard to case. An open quote is reported on the line where its field starts, and faults of
  // earlier rows are still given before a quoting error.
  const Case cases[] = {
      {"", std::nullopt, {"f:1: no header row"}},
      {"\xEF\xBB\xBF", std::nullopt, {"f:1: no header row"}},
      {"a,b,c\n1,2,3\n",
       std::nullopt,
       {"f:1: the header row names neither the columns "
        "bank,channel,frequency_mhz,mode,description nor those of a channel "
        "list (Location,Name,Frequency,...,Mode,...)"}},
      {"bank,channel,frequency_mhz,description\n3,1,1,x\n",
       std::nullopt,
       {"f:1: no column 'mode' in the header row"}},
      {"Location,Frequency\n1,145.5\n",
       std::nullopt,
       {"f:1: no column 'Name' in the header row",
        "f:1: no column 'Mode' in the header row"}},
      {std::string(kBankHeader),
       CsvLayout::kChannelList,
       {"f:1: no column 'Name' in the header row",
        "f:1: no column 'Frequency' in the header row"}},
      {std::string(kListHeader),
       std::nullopt,
       {"f:1: no channels after the header row"}},
      {std::string(kBankHeader) + "4,1,145.5,NFM,\n",
       std::nullopt,
       {"f:1: no row of bank 3"}},
      {std::string(kBankHeader) + "3,1,145.5,NFM,\"open\n3,2,,,\n",
       std::nullopt,
       {"f:2: a quoted field is not closed before the end"}},
      {std::string(kBankHeader) + "3,1,x,NFM,\n3,2,1,NFM,\"a\"b\n",
       std::nullopt,
       {"f:2: frequency 'x' is not a number of MHz",
        "f:3: text after the closing quote of a field"}},
  };
  for (const Case& c : cases) {
    const CsvReading reading = ReadBankCsv(c.text, "f", 3, c.layout);
    EXPECT_EQ(Texts(reading), c.messages) << c.text;
    EXPECT_GT(reading.ErrorCount(), 0u) << c.text;
  }
}

TEST(BankCsvTest, HeaderNamesIgnoreCaseAndBlanksAndLineEndsReadTheSame) {
  const std::string rows = "3,1,145.5,NFM, A\n3,2,146.5,AM, B\n";
  // The blank after \xBF also ends that escape; without it the B and A of BANK would be read as
  // further hex digits. The third header turns the columns around, so they must be found by name
  // and not by place.
  for (std::string header :
       {"bank,channel,frequency_mhz,mode,description\n",
        "\xEF\xBB\xBF BANK , Channel,FREQUENCY_MHZ,Mode,Description\n",
        "description,mode,frequency_mhz,channel,bank\n"}) {
    std::string text = header;
    // The rows have to follow the turned columns. This text also ends without a line end, so the
    // last row must be read without one.
    if (header.starts_with("description")) {
      text += " A,NFM,145.5,1,3\n B,AM,146.5,2,3";
    } else {
      text += rows;
    }
    std::string crlf;
    // Turns each LF into CR LF; both variants must give the same channels and no messages.
    for (const char c : text)
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& variant : {text, crlf}) {
      const CsvReading reading = ReadBankCsv(variant, "f", 3, std::nullopt);
      EXPECT_TRUE(reading.messages.empty()) << variant;
      ASSERT_EQ(reading.channels.size(), 2u) << variant;
      EXPECT_EQ(reading.channels[1].record, ChannelRecord(14650000, 'A', " B"));
    }
  }
}

TEST(BankCsvTest, TextCellsLoseTheMarkOfASafeExport) {
  // Written by banklist --safe-csv: the ' in front of a formula's start and
  // of a text that starts with ' and one of them.
  const CsvReading bank =
      ReadBankCsv(std::string(kBankHeader) +
                      "3,1,146.52,NFM,'-5 DB PAD\r\n3,2,146.53,NFM,'=1+2\r\n"
                      "3,3,146.54,AM,''@X\r\n3,4,146.55,AM,'76 CHEVY\r\n"
                      "3,5,146.56,AM,-5 DB\r\n",
                  "in.csv", 3, std::nullopt);
  EXPECT_EQ(Texts(bank), std::vector<std::string>{});
  ASSERT_EQ(bank.channels.size(), 5u);
  const char* const descriptions[] = {"-5 DB PAD", "=1+2", "'@X", "'76 CHEVY",
                                      "-5 DB"};
  // Only a ' before =, +, -, @ or another ' is dropped, and just one of them: ''@X keeps its
  // second ', and '76 CHEVY stays whole.
  for (std::size_t i = 0; i < 5; ++i) {
    // The field comes back at its full width, filled up with blanks, so the expected text is
    // filled up in the same way.
    EXPECT_EQ(
        bank.channels[i].record.Field(common::kDescriptionOffset,
                                      common::kDescriptionWidth),
        std::string(descriptions[i])
            .append(common::kDescriptionWidth - std::strlen(descriptions[i]),
                    ' '))
        << i;
  }
  // A ' before anything else stays: "'NFM" is no mode.
  EXPECT_EQ(
      Texts(ReadBankCsv(std::string(kBankHeader) + "3,1,146.52,'NFM,X\n",
                        "in.csv", 3, std::nullopt)),
      std::vector<std::string>{
          "in.csv:2: unknown mode ''NFM' (NFM, AM, WFM, CW, LSB or USB)"});
  const CsvReading list = ReadBankCsv(
      std::string(kListHeader) + "1,'+CALL,146.520000,,,,,,,,,,FM\n", "in.csv",
      3, std::nullopt);
  ASSERT_EQ(list.channels.size(), 1u);
  // Reads just the first five characters, which leaves out the blanks that fill the field.
  EXPECT_EQ(list.channels[0].record.Field(common::kDescriptionOffset, 5),
            "+CALL");
}

TEST(BankCsvTest, MessagesAreSafeToPrintAndBounded) {
  const CsvReading reading =
      ReadBankCsv(std::string(kBankHeader) + "3,1,1\033[2J,NFM,X\r\n" +
                      "3,2,146.5,N\tM," + std::string(10 << 20, 'D') + "\r\n",
                  "in.csv", 3, std::nullopt);
  // Control characters are echoed as escapes and never raw. The description of 10 MiB is echoed
  // only as the 25 characters that were kept, so a message stays short whatever the length of the
  // field.
  EXPECT_EQ(
      Texts(reading),
      (std::vector<std::string>{
          "in.csv:2: frequency '1'$'\\033''[2J' is not a number of MHz",
          "in.csv:3: unknown mode 'N'$'\\t''M' (NFM, AM, WFM, CW, LSB or USB)",
          "in.csv:3: warning: description is longer than 25 "
          "characters; cut to 'DDDDDDDDDDDDDDDDDDDDDDDDD'"}));
  // All rows name channel 1. The first is itself faulty, yet it still takes the channel, so the
  // 299 after it are repeats.
  std::string faults(kBankHeader);
  for (int i = 0; i < 300; ++i) faults += "3,1,x,,\r\n";
  const CsvReading many = ReadBankCsv(faults, "in.csv", 3, std::nullopt);
  EXPECT_EQ(many.messages.size(), kShownMessages);
  // Each row: no number, no mode; all but the first: channel 1 again.
  EXPECT_EQ(many.messages.size() + many.unshown, 300u * 3 - 1);
  // 300 bad frequencies, 300 missing modes and 299 repeats make 899 errors, of which 100 are kept
  // and 799 only counted.
  EXPECT_EQ(many.ErrorCount(), 300u * 3 - 1);
  EXPECT_EQ(many.messages.back().line, 35);
}

}  // namespace
}  // namespace bankload
