// Writing the receiver's bank file ar3000.frr, one channel record at a
// time through the file's record buffer (the record layout is in
// common/bank_record.h).
#ifndef CHANLOAD_BANK_FILE_H_
#define CHANLOAD_BANK_FILE_H_

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/bank_record.h"
#include "common/record_file.h"

namespace chanload {

class BankFile {
 public:
  // Opens ar3000.frr for reading and writing, creating it empty.
  static BankFile Open();

  // A channel filled from a report: frequency, mode letter, description.
  // Byte5, Byte6 and Bytes7To14 keep what the buffer holds.
  void SetChannel(int32_t frequency, std::string_view mode,
                  std::string_view description);
  // Byte5 and Byte6 to "N", once before the first filled channel.
  void MarkFilledChannels();
  // Every field of an empty channel.
  void SetEmptyChannel();
  void WriteRecord(int32_t number);

  common::RecordFile& file() { return *file_; }

 private:
  explicit BankFile(std::unique_ptr<common::RecordFile> file);

  std::unique_ptr<common::RecordFile> file_;
  std::vector<common::RecordField> fields_;
};

}  // namespace chanload

#endif  // CHANLOAD_BANK_FILE_H_
