// A bank file's bytes taken as channel records, whole.
//
// The bytes are taken as their whole 40-byte records; bytes after the last
// whole record are counted in the size but belong to no record.  A file of
// 64,000 bytes holds the 16 banks; records past them are taken like any
// other.
#ifndef FORMATS_BANK_IMAGE_H_
#define FORMATS_BANK_IMAGE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/bank_record.h"

namespace common {

struct BankImage {
  // The name as the operator gave it, for messages.
  std::string name;
  uint64_t size = 0;
  std::vector<BankRecord> records;

  // Record `number` (from 1); a record past the end reads as zeros, an
  // empty channel.
  BankRecord Record(int64_t number) const;
};

// The records of the bytes of a file.
BankImage ImageOfBytes(std::string name, std::string_view bytes);

// A walk over the channels of the banks shown, bank by bank, each from
// channel 1 to 100: `bank` alone, or without one every bank that the
// records reach into (a bank that the file ends in included).  A channel
// past the end reads as an empty one.
using ChannelVisit =
    std::function<void(int bank, int channel, const BankRecord& record)>;
void ForEachChannel(const BankImage& image, std::optional<int> bank,
                    const ChannelVisit& visit);
// Two images side by side, as far as the longer one reaches.
using ChannelPairVisit = std::function<void(
    int bank, int channel, const BankRecord& older, const BankRecord& newer)>;
void ForEachChannel(const BankImage& older, const BankImage& newer,
                    std::optional<int> bank, const ChannelPairVisit& visit);

}  // namespace common

#endif  // FORMATS_BANK_IMAGE_H_
