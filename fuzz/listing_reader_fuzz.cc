// hitmap's listing reader over arbitrary bytes: from memory and from a
// file read in blocks, the same lines and hits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/listing_input.h"
#include "fuzz/fuzz_dir.h"
#include "hitmap/tally.h"

namespace {

// Checks each hit while it is being handed over and keeps just its frequency, which is enough to
// compare the order of hits between two readings.
struct Kept : common::HitSink {
  void Take(const common::ListingHit& hit) override {
    if (hit.frequency < 0 || hit.description.size() > 25 ||
        hit.date.size() > 8 || hit.squelch.size() > 3) {
      std::abort();
    }
    // A form such as 1991-06-14T22:00:00 has 19 characters: 10 for the date, 1 for the T and 8 for
    // the time.
    if (hit.timed && common::IsoText(hit.moment).size() != 19) std::abort();
    frequencies.push_back(hit.frequency);
  }
  std::vector<common::Millihertz> frequencies;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("INPUT.PRN", data, size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  common::LineCounts from_bytes, from_file;
  Kept bytes_hits, file_hits;
  common::ReadListingBytes(bytes, from_bytes, bytes_hits);
  common::ReadListingFile(common::FindToolFile("INPUT.PRN"), from_file,
                          file_hits);
  // Each line is blank, without a frequency or a hit, so these three counts add up to the lines;
  // untimed stays out of that sum. An input of n bytes has at most n line ends and so at most n +
  // 1 lines.
  if (bytes_hits.frequencies != file_hits.frequencies ||
      from_bytes.lines != from_file.lines ||
      from_bytes.blank != from_file.blank ||
      from_bytes.untimed != from_file.untimed ||
      from_bytes.lines !=
          from_bytes.blank + from_bytes.no_frequency + from_bytes.hits ||
      from_bytes.lines > size + 1) {
    std::abort();
  }
  // Grouped into channels, every hit is counted once.
  hitmap::Tally tally(hitmap::HitFilter{});
  common::LineCounts again;
  // The tally is itself the sink of this third reading, and its channels must add up to the first
  // reading's hits.
  common::ReadListingBytes(bytes, again, tally);
  uint64_t hits = 0;
  for (const hitmap::Channel& channel : tally.channels()) hits += channel.hits;
  if (hits != from_bytes.hits) std::abort();
  return 0;
}
