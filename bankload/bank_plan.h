// The 100 records that a load puts into the chosen bank.
//
// Without --merge the CSV's channels go to their places and every other
// channel of the bank becomes an empty channel, as chanload leaves it.
// With --merge every channel of the bank that holds something stays as it
// is; the CSV's channels (empty ones aside), in file order, go into the
// empty channels (frequency 0) from channel 1 on, each unless the bank
// already holds its frequency (also from an earlier row) or no empty
// channel is left.  The bank holds a frequency when a channel holds it
// exactly, within one unit of 10 Hz, or as a bank written through single
// precision binary floating point holds it (460.35001 for 460.35,
// 869.03748 for 869.0375), and the other way round; the note of a row
// found so names the frequency held.
#ifndef BANKLOAD_BANK_PLAN_H_
#define BANKLOAD_BANK_PLAN_H_

#include <array>
#include <string>
#include <vector>

#include "bankload/bank_csv.h"
#include "formats/bank_image.h"
#include "formats/bank_record.h"

namespace bankload {

using BankRecords = std::array<common::BankRecord, common::kChannelsPerBank>;

struct BankPlan {
  BankRecords records;
  // For --merge: a line "FILE:LINE: ..." for each row left out, then the
  // count of channels added and left out.
  std::vector<std::string> notes;
};

// The records of bank `bank` in `image` (an empty channel past its end).
BankRecords RecordsOfBank(const common::BankImage& image, int bank);

// The plan of a load of `channels` into bank `bank` of `old`: ReplacedBank,
// or MergedBank for `merge`.
BankPlan PlanBank(const std::vector<CsvChannel>& channels,
                  const common::BankImage& old, int bank, bool merge,
                  const std::string& file_name);

BankPlan ReplacedBank(const std::vector<CsvChannel>& channels);
BankPlan MergedBank(const std::vector<CsvChannel>& channels,
                    const BankRecords& old_records,
                    const std::string& file_name);

// `image` with bank `bank` holding `records` (the file made long enough
// for them).
common::BankImage WithBank(common::BankImage image, int bank,
                           const BankRecords& records);

}  // namespace bankload

#endif  // BANKLOAD_BANK_PLAN_H_
