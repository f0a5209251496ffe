/*
 * Works out the 100 records a bank is to hold and puts them into an image. RecordsOfBank takes the
 * present records out, ReplacedBank or MergedBank makes the new set from the CSV's channels, and
 * WithBank returns an image holding it. Channel numbers count from 1 and array places from 0,
 * hence the steps of one between them.
 */
#include "bankload/bank_plan.h"

#include "common/channel_text.h"

namespace bankload {
namespace {

std::string Channels(int count) {
  return std::to_string(count) + (count == 1 ? " channel" : " channels");
}

}  // namespace

BankRecords RecordsOfBank(const common::BankImage& image, int bank) {
  BankRecords records;
  for (int c = 1; c <= common::kChannelsPerBank; ++c) {
    records[static_cast<std::size_t>(c - 1)] =
        image.Record(common::RecordNumber(bank, c));
  }
  return records;
}

BankPlan ReplacedBank(const std::vector<CsvChannel>& channels) {
  BankPlan plan;
  // Filling first makes every channel the CSV does not name an empty one.
  plan.records.fill(common::EmptyChannelRecord());
  for (const CsvChannel& channel : channels) {
    plan.records[static_cast<std::size_t>(channel.channel - 1)] =
        channel.record;
  }
  return plan;
}

BankPlan MergedBank(const std::vector<CsvChannel>& channels,
                    const BankRecords& old_records,
                    const std::string& file_name) {
  BankPlan plan;
  plan.records = old_records;
  // Places of the empty channels in rising order. next_free walks through them once, so no place
  // is filled twice.
  std::vector<std::size_t> free;
  for (std::size_t i = 0; i < plan.records.size(); ++i) {
    if (common::IsEmptyChannel(plan.records[i])) {
      // Rewritten in the standard form, so a stale description does not stay behind in a channel
      // left empty.
      plan.records[i] = common::EmptyChannelRecord();
      free.push_back(i);
    }
  }
  std::size_t next_free = 0;
  int added = 0;
  int already_there = 0;
  int no_room = 0;
  for (const CsvChannel& channel : channels) {
    if (common::IsEmptyChannel(channel.record)) continue;
    const std::string where =
        file_name + ":" + std::to_string(channel.line) + ": " +
        common::FrequencyText(channel.record.Frequency()) + " MHz left out: ";
    // Searches the plan, not old_records, so a frequency added by an earlier row is found too.
    std::size_t holder = 0;
    while (holder < plan.records.size() &&
           (common::IsEmptyChannel(plan.records[holder]) ||
            plan.records[holder].Frequency() != channel.record.Frequency())) {
      ++holder;
    }
    // Tested before the room, so a frequency already held is counted as such even when the bank is
    // full.
    if (holder < plan.records.size()) {
      plan.notes.push_back(where + "the bank holds it in channel " +
                           std::to_string(holder + 1));
      ++already_there;
    } else if (next_free == free.size()) {
      plan.notes.push_back(where + "no empty channel left");
      ++no_room;
    } else {
      plan.records[free[next_free++]] = channel.record;
      ++added;
    }
  }
  plan.notes.push_back(Channels(added) + " added, " +
                       std::to_string(already_there) +
                       " left out as already "
                       "there, " +
                       std::to_string(no_room) + " for lack of room");
  return plan;
}

common::BankImage WithBank(common::BankImage image, int bank,
                           const BankRecords& records) {
  const auto first =
      static_cast<std::size_t>(common::RecordNumber(bank, 1) - 1);
  // Grows the image but never shortens it: bank 2 starts at place 100 and needs 200 records. The
  // image came by value, so the caller's own is unchanged.
  if (image.records.size() < first + records.size()) {
    image.records.resize(first + records.size());
  }
  std::copy(records.begin(), records.end(), image.records.begin() + first);
  return image;
}

}  // namespace bankload
