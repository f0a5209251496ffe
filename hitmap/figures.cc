/*
 * Words the figures of a run as two lines of text, a summary of what was read and a note on what
 * was left out.
 */
#include "hitmap/figures.h"

namespace hitmap {
namespace {

std::string Count(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string FiguresLine(const Figures& figures) {
  std::string line = Count(figures.listings, "listing", "listings") + ", " +
                     Count(figures.counts.lines, "line", "lines") + ", " +
                     Count(figures.tally->hits(), "hit", "hits") + "; ";
  const std::vector<Day> covered = figures.tally->CoveredNights();
  if (covered.empty()) return line + "no nights";
  // Both ends count: 06/14 to 06/20 lie 6 days apart and make 7 nights. If as many are covered
  // there is no gap, otherwise the line reads like "6 of 7 nights covered".
  const auto shown =
      static_cast<uint64_t>(covered.back() - covered.front()) + 1;
  line += shown == covered.size()
              ? Count(shown, "night", "nights")
              : std::to_string(covered.size()) + " of " +
                    std::to_string(shown) + " nights covered";
  return line + ", " + ListingDateText(covered.front()) + " to " +
         ListingDateText(covered.back());
}

std::string PassedOverNote(const LineCounts& counts) {
  std::string note;
  const uint64_t passed = counts.blank + counts.no_frequency;
  if (passed > 0) {
    note = "passed over " + Count(passed, "line", "lines") + " (" +
           std::to_string(counts.blank) + " blank, " +
           std::to_string(counts.no_frequency) + " without a frequency)";
  }
  // Untimed hits are reported apart from the lines passed over, because they were taken; the "; "
  // goes in only when both parts are there.
  if (counts.untimed > 0) {
    if (!note.empty()) note += "; ";
    note += Count(counts.untimed, "hit", "hits") +
            " without a readable date or time, counted in the totals only";
  }
  return note;
}

}  // namespace hitmap
