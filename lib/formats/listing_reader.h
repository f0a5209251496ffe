// Reading export listings (*.PRN) for hitmap and logbook: every line, cut
// into the fields of a hit.
//
// The listing's fixed columns are those of formats/export_line.h; the reader
// removes the bytes of value 32 or less at both ends of the frequency and
// the squelch.
//
// Lines end at LF, CR LF or a CR alone; zero bytes are dropped; the data
// ends at a 1Ah byte or the end of the file.  A line of nothing but bytes
// of value 32 or less is blank; a line whose frequency field holds no
// frequency text (formats/export_line.h HoldsFrequencyText), or one that
// is no decimal frequency (formats/frequency.h), is no hit; every other line is
// a hit, timed when both its date and time can be read (formats/hit_time.h).
//
// A file is read in blocks of kListingBlockSize bytes into one buffer, the
// hits handed on as views into it: no allocation per line.  A line longer
// than a block is taken as several.  Each distinct frequency text is read
// once (while no more than 512 are kept) and a date once for the lines in
// a row that repeat it; a thread keeps its block and those values from one
// listing file to the next.
#ifndef FORMATS_LISTING_READER_H_
#define FORMATS_LISTING_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/frequency.h"
#include "formats/hit_time.h"

namespace common {

inline constexpr std::size_t kListingBlockSize = 1 << 20;

// One hit; the texts are views into the line.
struct ListingHit {
  Millihertz frequency = 0;
  bool timed = false;
  Moment moment = 0;
  std::string_view mode;
  std::string_view description;
  std::string_view date;
  std::string_view squelch;
};

enum class LineKind { kHit, kBlank, kNoFrequency };

// The kind of `line` (its line end removed); for a hit, its fields.
LineKind CutListingLine(std::string_view line, ListingHit& hit);

struct LineCounts {
  uint64_t lines = 0;
  uint64_t blank = 0;
  uint64_t no_frequency = 0;
  uint64_t hits = 0;
  uint64_t untimed = 0;  // hits without a readable date or time

  // The counts of this and `more` together.
  LineCounts& operator+=(const LineCounts& more) {
    lines += more.lines;
    blank += more.blank;
    no_frequency += more.no_frequency;
    hits += more.hits;
    untimed += more.untimed;
    return *this;
  }
};

class HitSink {
 public:
  virtual ~HitSink() = default;
  virtual void Take(const ListingHit& hit) = 0;
  // A line that is no hit, `line` its number from 1; by default nothing.
  virtual void PassOver(LineKind /*kind*/, uint64_t /*line*/) {}
};

// The lines of a whole listing held in memory.
void ReadListingBytes(std::string_view bytes, LineCounts& counts,
                      HitSink& sink);

// The lines of the listing open at `fd` (a regular file, a pipe...) and
// shown as `name`; a file that cannot be read is a Failure naming it
// (base/failure.h).
void ReadListingFile(int fd, const std::string& name, LineCounts& counts,
                     HitSink& sink);

}  // namespace common

#endif  // FORMATS_LISTING_READER_H_
