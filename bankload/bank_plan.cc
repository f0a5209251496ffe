#include "bankload/bank_plan.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "base/number_text.h"
#include "formats/channel_text.h"

namespace bankload {
namespace {

std::string Channels(int count) {
  return std::to_string(count) + (count == 1 ? " channel" : " channels");
}

// A frequency as a bank written through single precision holds it: its
// value in MHz rounded to a 32-bit float before it is scaled and rounded
// half to even, as older bank files were written (869.0375 MHz as
// 869.03748).
int32_t ThroughSinglePrecision(int32_t units) {
  const auto megahertz = static_cast<float>(static_cast<double>(units) /
                                            common::kUnitsPerMegahertz);
  return common::ToInt32(static_cast<double>(megahertz) *
                         common::kUnitsPerMegahertz)
      .value_or(units);
}

// Two stored frequencies are the same channel when they lie within one
// unit of each other or one is the other as stored through single
// precision.
bool SameChannelFrequency(int32_t a, int32_t b) {
  return std::llabs(int64_t{a} - b) <= 1 || ThroughSinglePrecision(a) == b ||
         ThroughSinglePrecision(b) == a;
}

// The channel of `records` that holds `frequency`: the first that holds it
// exactly, else the first that holds it as the same channel.
std::optional<std::size_t> Holder(const BankRecords& records,
                                  int32_t frequency) {
  std::optional<std::size_t> near;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (common::IsEmptyChannel(records[i])) continue;
    const int32_t held = records[i].Frequency();
    if (held == frequency) return i;
    if (!near && SameChannelFrequency(held, frequency)) near = i;
  }
  return near;
}

}  // namespace

BankRecords RecordsOfBank(const common::BankImage& image, int bank) {
  BankRecords records;
  common::ForEachChannel(image, bank,
                         [&](int, int c, const common::BankRecord& record) {
                           records[static_cast<std::size_t>(c - 1)] = record;
                         });
  return records;
}

BankPlan PlanBank(const std::vector<CsvChannel>& channels,
                  const common::BankImage& old, int bank, bool merge,
                  const std::string& file_name) {
  if (!merge) return ReplacedBank(channels);
  return MergedBank(channels, RecordsOfBank(old, bank), file_name);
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
  std::vector<std::size_t> free;
  for (std::size_t i = 0; i < plan.records.size(); ++i) {
    if (common::IsEmptyChannel(plan.records[i])) {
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
    const int32_t frequency = channel.record.Frequency();
    if (const auto holder = Holder(plan.records, frequency)) {
      const int32_t held = plan.records[*holder].Frequency();
      plan.notes.push_back(
          where + "the bank holds it in channel " +
          std::to_string(*holder + 1) +
          (held == frequency ? ""
                             : " as " + common::FrequencyText(held) + " MHz"));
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
