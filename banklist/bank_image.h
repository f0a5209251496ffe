// Reading a bank file whole, without changing it.
//
// The file is taken as its whole 40-byte records; bytes after the last
// whole record are counted in the size but belong to no record.  A file of
// 64,000 bytes holds the 16 banks; records past them are read like any
// other.
#ifndef BANKLIST_BANK_IMAGE_H_
#define BANKLIST_BANK_IMAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bank_record.h"

namespace banklist {

struct BankImage {
  // The name as the operator gave it, for messages.
  std::string name;
  uint64_t size = 0;
  std::vector<common::BankRecord> records;

  // Record `number` (from 1); a record past the end reads as zeros, an
  // empty channel.
  common::BankRecord Record(int64_t number) const;
};

// The records of the bytes of a file.
BankImage ImageOfBytes(std::string name, std::string_view bytes);

// Reads the file `name` (its letter case need not match); a Failure
// naming the file and the system's reason when it cannot be read.
BankImage ReadBankImage(const std::string& name);

// The warning for a size that is not whole records or more than 16 banks.
std::optional<std::string> SizeWarning(const BankImage& image);

}  // namespace banklist

#endif  // BANKLIST_BANK_IMAGE_H_
