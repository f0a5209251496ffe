// bankload reading arbitrary bytes as the CSV of a bank, in both layouts,
// and the bank it would make of them, replaced and merged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "bankload/bank_csv.h"
#include "bankload/bank_plan.h"
#include "bankload/frequency.h"
#include "formats/bank_record.h"
#include "formats/csv.h"

namespace {

// Ends the process so that the fuzzer records a crash. Unlike assert, it also works in a build
// with NDEBUG.
void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Returning -1 tells libFuzzer to keep the input out of its corpus.
  if (size > 100000) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const common::CsvText csv = common::ReadCsv(text);
  int line = 0;
  for (const common::CsvRow& row : csv.rows) {
    // Row lines must rise strictly from at least 1, and a row must have at least one field.
    Check(row.line > line && !row.fields.empty());
    line = row.line;
  }

  // The first byte picks the bank, the second the layout.
  const int bank = size > 0 ? data[0] % 16 + 1 : 1;
  // A second byte of 4 gives kBank (4 % 3 is 1), 5 gives kChannelList, and 6 leaves the layout
  // empty, as does an input shorter than two bytes.
  std::optional<bankload::CsvLayout> layout;
  if (size > 1 && data[1] % 3 == 1) layout = bankload::CsvLayout::kBank;
  if (size > 1 && data[1] % 3 == 2) layout = bankload::CsvLayout::kChannelList;
  const bankload::CsvReading reading =
      bankload::ReadBankCsv(text, "f", bank, layout);
  int previous = 0;
  for (const bankload::CsvMessage& message : reading.messages) {
    Check(message.text.starts_with("f:" + std::to_string(message.line) + ": "));
    Check(message.line >= 1);
    // In line order, but for the file's last word.
    Check(message.line >= previous || message.line == 1);
    previous = message.line;
  }
  // The rule holds one way only: channels may be present although errors were reported.
  if (reading.ErrorCount() == 0) Check(!reading.channels.empty());
  Check(reading.channels.size() <= 100);
  std::set<int> channels;
  for (const bankload::CsvChannel& channel : reading.channels) {
    Check(channel.channel >= 1 && channel.channel <= 100);
    // insert() reports false for a channel number already seen, so a duplicate aborts.
    Check(channels.insert(channel.channel).second);
    if (!common::IsEmptyChannel(channel.record)) {
      Check(channel.record.Frequency() >= bankload::kLowestUnits &&
            channel.record.Frequency() <= bankload::kHighestUnits);
      Check(common::UnexpectedFields(channel.record).empty());
    }
  }

  // The plans are made even when the reading reported errors.
  const bankload::BankPlan replaced = bankload::ReplacedBank(reading.channels);
  bankload::BankRecords old = replaced.records;
  // Reversing moves the records to other places, so the merge can meet occupied records where the
  // new channels want to go.
  std::reverse(old.begin(), old.end());
  const bankload::BankPlan merged =
      bankload::MergedBank(reading.channels, old, "f");
  // A merge may fill empty places, but an occupied old record must come through unchanged.
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (!common::IsEmptyChannel(old[i])) Check(merged.records[i] == old[i]);
  }
  Check(!merged.notes.empty());
  return 0;
}
