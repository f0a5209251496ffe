/*
 * Checks both CSV layouts against exact text, built from records placed in an image in memory.
 * Channel makes one record, and WithRecord puts it at a number counted from 1 through the whole
 * file, so record 202 is bank 3, channel 2. The `notes` vector shows whether a record's bytes were
 * reported beside the rows.
 */
#include "banklist/csv.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/bank_channels.h"

namespace banklist {
namespace {

using testing::Channel;
using testing::EmptyRecords;
using testing::WithRecord;

TEST(CsvTest, RowsOfTheChannelsInUtf8) {
  std::string bytes = EmptyRecords(300);
  // The comma and the quotes call for a quoted field with its quotes doubled, and the leading
  // blank has to survive.
  bytes = WithRecord(bytes, 201, Channel(16247501, 'N', " FIRE, \"EAST\""));
  bytes = WithRecord(bytes, 202, Channel(-14512500, 'A', " \x82T\x82"));
  // Frequency 0: an empty channel, whatever else the record holds.
  bytes = WithRecord(bytes, 205, Channel(0, 'C', " OTHER TOOL"));
  // Frequencies are in units of 10 Hz, so 100001562 is 1000.01562 MHz. The byte 0Dh has to come
  // out as a glyph, or it would read as a line end.
  bytes = WithRecord(bytes, 300, Channel(100001562, 'Q', " Q, \x0D"));
  std::vector<std::string> notes;
  EXPECT_EQ(FormatCsv(ImageOfBytes("f", bytes), std::nullopt, notes),
            "bank,channel,frequency_mhz,mode,description\r\n"
            "3,1,162.47501,NFM,\" FIRE, \"\"EAST\"\"\"\r\n"
            "3,2,-145.12500,AM, \xC3\xA9T\xC3\xA9\r\n"
            "3,100,1000.01562,Q,\" Q, \xE2\x99\xAA\"\r\n");
  EXPECT_TRUE(notes.empty());
}

TEST(CsvTest, OneBankHasARowForEveryChannel) {
  std::string bytes = EmptyRecords(300);
  bytes = WithRecord(bytes, 202, Channel(2718500, 'U', " CB"));
  // The zero frequency makes this channel empty, so neither its mode nor STALE may appear in the
  // row.
  bytes = WithRecord(bytes, 203, Channel(0, 'N', " STALE"));
  std::vector<std::string> notes;
  const std::string csv = FormatCsv(ImageOfBytes("f", bytes), 3, notes);
  EXPECT_EQ(csv.substr(0, csv.find("3,4,")),
            "bank,channel,frequency_mhz,mode,description\r\n"
            "3,1,,,\r\n"
            "3,2,27.18500,USB, CB\r\n"
            "3,3,,,\r\n");
  // The header and 100 rows, each with one line end.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 101);
  EXPECT_TRUE(csv.ends_with("\r\n3,100,,,\r\n"));
}

TEST(CsvTest, DescriptionsAreWrittenGlyphForGlyph) {
  // Control bytes as their symbols, 00h as the symbol for null (also in
  // the padding), FFh as a no-break space; only trailing blanks are cut.
  const std::string stored("\x00\x01\x1F \x7F\xFF", 6);
  const std::string glyphs =
      "\xE2\x90\x80\xE2\x98\xBA\xE2\x96\xBC \xE2\x8C\x82\xC2\xA0";
  std::string zero_filled = Channel(10000, 'A', "Z");
  // The description starts at offset 15, so the Z stays and the 24 bytes after it become 00h.
  std::fill(zero_filled.begin() + 16, zero_filled.end(), '\0');
  const std::string bytes =
      Channel(10000, 'N', stored) + zero_filled + Channel(10000, 'W', "  ");
  std::vector<std::string> notes;
  const std::string csv =
      FormatCsv(ImageOfBytes("f", bytes), std::nullopt, notes);
  std::string null_glyphs;
  for (int i = 0; i < 24; ++i) null_glyphs += "\xE2\x90\x80";
  EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
            "1,1,0.10000,NFM," + glyphs + "\r\n1,2,0.10000,AM,Z" + null_glyphs +
                "\r\n1,3,0.10000,WFM,\r\n");
  // The Name column of the other layout has to show the same glyphs, here beside a frequency with
  // six decimals.
  EXPECT_NE(FormatChannelListCsv(ImageOfBytes("f", bytes), 1, notes)
                .find("\r\n1," + glyphs + ",0.100000,"),
            std::string::npos);
  EXPECT_TRUE(notes.empty());
}

TEST(CsvTest, UnexpectedBytesAreNotedBesideTheRows) {
  std::string odd = Channel(2718500, '\x07', " CB");
  // Offsets count from 0: the mode is byte 4, and byte 10 is the fourth of bytes 7-14, where the
  // note shows 7A.
  odd[10] = 'z';
  std::vector<std::string> notes;
  const std::string csv = FormatCsv(
      ImageOfBytes("ar3000.frr", EmptyRecords(1) + odd), std::nullopt, notes);
  // The odd mode byte leaves an empty mode cell and is told only in the note.
  EXPECT_TRUE(csv.ends_with("\r\n1,2,27.18500,, CB\r\n"));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0],
            "ar3000.frr: bank 1 channel 2: unexpected: byte 4 is 07, bytes "
            "7-14 are 00 00 00 7A 00 00 00 00");
}

TEST(CsvTest, ChannelListHasARowForEachChannelThatHoldsSomething) {
  std::string bytes = EmptyRecords(300);
  bytes = WithRecord(bytes, 202, Channel(16247501, 'N', " FIRE, \x82"));
  bytes = WithRecord(bytes, 205, Channel(10000, 'W', ""));
  bytes = WithRecord(bytes, 206, Channel(203600000, 'A', "AM"));
  bytes = WithRecord(bytes, 207, Channel(2718500, 'U', ""));
  bytes = WithRecord(bytes, 208, Channel(2718500, 'L', ""));
  // A negative frequency is a channel too: -5 units are -0.000050 MHz.
  bytes = WithRecord(bytes, 209, Channel(-5, 'C', ""));
  bytes = WithRecord(bytes, 300, Channel(1, 'Q', ""));
  std::vector<std::string> notes;
  const std::string header =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,"
      "DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,"
      "Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
  // The columns between Frequency and Mode, and below them those after Mode, have the same text on
  // each row.
  const std::string neutral = ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,";
  const std::string tail = ",5.00,,,,,,,\r\n";
  // Locations run from 1 to 7 although the channels are 2, 5 to 9 and 100. The last mode, Q, has
  // no channel-list name and stays a letter.
  EXPECT_EQ(FormatChannelListCsv(ImageOfBytes("f", bytes), 3, notes),
            header + "1,\" FIRE, \xC3\xA9\",162.475010" + neutral + "FM" +
                tail + "2,,0.100000" + neutral + "WFM" + tail +
                "3,AM,2036.000000" + neutral + "AM" + tail + "4,,27.185000" +
                neutral + "USB" + tail + "5,,27.185000" + neutral + "LSB" +
                tail + "6,,-0.000050" + neutral + "CW" + tail + "7,,0.000010" +
                neutral + "Q" + tail);
  EXPECT_TRUE(notes.empty());
  // Every bank: the rows counted on across banks; bank 4 holds nothing.
  EXPECT_EQ(FormatChannelListCsv(ImageOfBytes("f", bytes), 4, notes), header);
  const std::string all =
      FormatChannelListCsv(ImageOfBytes("f", bytes), std::nullopt, notes);
  EXPECT_TRUE(all.ends_with("\r\n7,,0.000010" + neutral + "Q" + tail));
}

}  // namespace
}  // namespace banklist
