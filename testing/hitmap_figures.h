// For tests: the figures of hitmap's outputs for a tally, every channel
// shown.
#ifndef TESTING_HITMAP_FIGURES_H_
#define TESTING_HITMAP_FIGURES_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <cstddef>

#include "hitmap/figures.h"
#include "hitmap/selection.h"
#include "hitmap/tally.h"

namespace testing {

inline hitmap::Figures EveryChannelOf(const hitmap::Tally& tally,
                                      const hitmap::LineCounts& counts,
                                      std::size_t listings = 1) {
  return {.listings = listings,
          .counts = counts,
          .tally = &tally,
          .shown = hitmap::SelectChannels(tally.channels(), {})};
}

}  // namespace testing

#endif  // TESTING_HITMAP_FIGURES_H_
