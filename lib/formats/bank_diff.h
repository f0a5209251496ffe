// The channels that differ between an older and a newer bank file, one
// line each, the older version first, then the count:
//
//   bank 3 channel 12:   162.47500  NFM   FIRE  ->    162.47501  NFM   FIRE
//   bank 3 channel 13: (empty)  ->    27.18500   AM   CB
//   2 channels differ
//
// Two channels are the same when both are empty (whatever an empty
// channel's description holds) or when their records are equal byte for
// byte; a record past the end of a file reads as an empty channel.
#ifndef FORMATS_BANK_DIFF_H_
#define FORMATS_BANK_DIFF_H_

#include <optional>
#include <string>

#include "formats/bank_image.h"

namespace common {

struct Difference {
  std::string text;
  int channels = 0;
};

Difference DiffImages(const BankImage& older, const BankImage& newer,
                      std::optional<int> bank);

}  // namespace common

#endif  // FORMATS_BANK_DIFF_H_
