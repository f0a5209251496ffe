/*
 * Runs one tally from banner to summary. It locks the folder, clears leftovers and loads the
 * exclusion list, then asks for the file names and filters. The listing's hits are counted into a
 * table kept in a work file, and that table is judged and written out as the report. The new
 * report and, if asked for, the new exclusion list are finished first and take their names
 * together at the end. An empty file name ends the run before the listing or report is opened.
 */
#include "logtally/main_sequence.h"

#include "base/number_text.h"
#include "base/output_target.h"
#include "base/text_utils.h"
#include "dialogue/directory.h"
#include "dialogue/program_main.h"
#include "files/file_lock.h"
#include "files/replacement_file.h"
#include "files/text_file.h"
#include "logtally/center_text.h"
#include "logtally/collect_phase.h"
#include "logtally/exclusion_list.h"
#include "logtally/report_writer.h"

namespace logtally {
namespace {

using common::AfterItem;

constexpr char kListingPrompt[] =
    "File to sort (@ for directory, blank to end) ";
constexpr char kReportPrompt[] = "Output filename ";
constexpr char kUseExclusionsQuestion[] = "Use excluded frequencies file ?";
constexpr char kSquelchPrompt[] = "Minimum Squelch setting (blank to ignore) ";
constexpr char kHitsPrompt[] =
    "Minimum number of hits to include (blank for all) ";
constexpr char kAddQuestion[] =
    "Do you wish to add the thrown away freqs. to the EXCLUDE file ?";
constexpr char kDirectoryPattern[] = "*.prn";
constexpr int kSummaryRow = 23;
constexpr char kReportEnding[] = ".OUT";

// Any key other than y or Y counts as no.
bool IsYes(std::string_view key) { return common::UpperCase(key) == "Y"; }

// Asks until the answer names an existing listing; empty when the operator
// ends the run.
std::string AskListingName(common::Console& console) {
  for (;;) {
    const std::string answer = console.AskText(kListingPrompt);
    if (answer.empty()) return {};
    if (answer == "@") {
      console.ClearScreen();
      common::ShowDirectory(console, kDirectoryPattern);
      common::PrintText(console, CenterText("Any key to continue"),
                        AfterItem::kStay);
      console.ReadKey();
      continue;
    }
    std::string name = ListingFileName(answer);
    // A name that is not found leads back to the prompt without a message.
    if (common::FileExists(name)) return name;
  }
}

}  // namespace

std::string ListingFileName(std::string_view answer) {
  std::string name = common::UpperCase(answer);
  // The test has no dot in it: "logprn" stays LOGPRN, while "log.txt" becomes LOG.TXT.PRN.
  if (!name.ends_with("PRN")) name += ".PRN";
  return name;
}

std::string ReportNameEndingInDotOut(std::string_view answer) {
  std::string name = common::UpperCase(answer);
  // Here the dot counts, so "repout" becomes REPOUT.OUT. A listing name ends in PRN and a report
  // name in .OUT, so the report can never overwrite its own listing.
  if (!name.ends_with(kReportEnding)) name += kReportEnding;
  return name;
}

void RunLogtally(common::Console& console) {
  common::ShowBanner(
      console, "AR3000 export file (*.PRN) to (*.OUT) file processor. V1.0",
      "Counts the hits of each frequency in a receiver export listing.");
  // One run per folder: a second one would share the work file and the
  // files it rewrites.  Held until every file of the run is closed.
  const common::FileLock folder_lock = common::FileLock::LockFolder(".");
  // Clean-up must follow the lock, or it could remove the temporaries of a run still at work.
  common::RemoveLeftOverTemporaries(
      {{kReportEnding, false}, {kExclusionFileName, true}});
  if (common::FileExists(kWorkFileName)) common::DeleteFile(kWorkFileName);
  ExclusionList exclusions;
  ReportFilter filter;
  filter.use_exclusions = exclusions.Load();

  const std::string listing_name = AskListingName(console);
  if (listing_name.empty()) return;
  const std::string report_answer = console.AskText(kReportPrompt);
  if (report_answer.empty()) return;
  const std::string report_name = ReportNameEndingInDotOut(report_answer);

  if (filter.use_exclusions) {
    common::PrintText(console, kUseExclusionsQuestion, AfterItem::kStay);
    // This switches off only the judging by the list; the loaded entries stay in exclusions.
    filter.use_exclusions = IsYes(console.ReadKey());
    console.WriteLineEnd();
  }
  filter.min_squelch = console.AskWholeNumber(kSquelchPrompt);
  filter.min_hits = console.AskWholeNumber(kHitsPrompt);
  // With both minimums 0 nothing can be thrown away, so the question is skipped and the list is
  // not rewritten. A negative minimum does bring the question, though JudgeEntry ignores it.
  if (filter.min_squelch != 0 || filter.min_hits != 0) {
    common::PrintText(console, kAddQuestion, AfterItem::kStay);
    filter.add_thrown_away = IsYes(console.ReadKey());
  }

  // The work file comes last: a report name that is refused leaves none.
  auto listing =
      common::TextFile::Open(listing_name, common::TextFile::Mode::kRead);
  auto report =
      common::TextFile::Open(report_name, common::TextFile::Mode::kWrite);
  HitTable table = HitTable::OpenWorkFile();
  console.ClearScreen();

  const int32_t lines_read = CollectHits(console, *listing, table);
  const int16_t report_lines = WriteReport(*report, table, filter, exclusions);
  // Closed in the order they were opened; a report that cannot be written
  // out raises here.  Every file is written whole before any takes its
  // name.
  listing->Close();
  const std::unique_ptr<common::ReplacementFile> new_report =
      report->CloseUncommitted();
  // The table is not needed after WriteReport; its file is closed here, ahead of its deletion at
  // the end.
  table.file().Close();
  // Must follow WriteReport, which adds the thrown away frequencies. Without that option the
  // pointer is null and is passed on as such.
  const std::unique_ptr<common::ReplacementFile> new_list =
      filter.add_thrown_away ? exclusions.WriteReplacement() : nullptr;

  console.PlaceCursor(kSummaryRow, 1);
  // NumberText puts a blank before a number that is not negative, which is why no blank follows
  // the comma: " 7 input lines, 3 output lines".
  common::PrintText(
      console,
      CenterText(common::NumberText(lines_read) + " input lines," +
                 common::NumberText(report_lines) + " output lines in file " +
                 report_name),
      AfterItem::kStay);
  common::CommitTogether({new_report.get(), new_list.get()},
                         [&console] { console.FinishChecked(); });
  // Still under the folder lock. A run that fails earlier skips this, and the next run deletes the
  // file at its start.
  if (common::FileExists(kWorkFileName)) common::DeleteFile(kWorkFileName);
}

}  // namespace logtally
