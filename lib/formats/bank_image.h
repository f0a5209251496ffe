// A bank file's bytes taken as channel records, whole.
//
// The bytes are taken as their whole 40-byte records; bytes after the last
// whole record are counted in the size but belong to no record.  A file of
// 64,000 bytes holds the 16 banks; records past them are taken like any
// other.
#ifndef FORMATS_BANK_IMAGE_H_
#define FORMATS_BANK_IMAGE_H_

#include <cstdint>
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

}  // namespace common

#endif  // FORMATS_BANK_IMAGE_H_
