// For tests: bank files built from channels.
#ifndef TESTING_BANK_CHANNELS_H_
#define TESTING_BANK_CHANNELS_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/bank_record.h"

namespace banklist::testing {

// A channel as chanload writes it from a report line.
inline std::string Channel(int32_t frequency, char mode,
                           std::string_view description) {
  std::string record(4, '\0');
  const auto bits = static_cast<uint32_t>(frequency);
  for (int i = 0; i < 4; ++i) record[i] = static_cast<char>(bits >> (8 * i));
  record += mode + std::string("NN") + std::string(8, '\0') +
            std::string(description);
  record.resize(common::kBankRecordLength, ' ');
  return record;
}

// An empty channel as chanload writes it.
inline std::string EmptyChannel() {
  return std::string(4, '\0') + std::string(36, ' ');
}

// Records 1 to `count`, all empty.
inline std::string EmptyRecords(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += EmptyChannel();
  return bytes;
}

// `bytes` with record `number` (from 1) replaced by `record`.
inline std::string WithRecord(std::string bytes, int number,
                              const std::string& record) {
  bytes.replace(static_cast<std::size_t>(number - 1) * 40, 40, record);
  return bytes;
}

}  // namespace banklist::testing

#endif  // TESTING_BANK_CHANNELS_H_
