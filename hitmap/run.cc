#include "hitmap/run.h"

#include <cstring>

#include "common/exclusion_rule.h"
#include "common/system_calls.h"
#include "common/text_file.h"
#include "hitmap/csv.h"
#include "hitmap/figures.h"
#include "hitmap/html_page.h"
#include "hitmap/logbook_input.h"
#include "hitmap/options.h"
#include "hitmap/report_text.h"
#include "hitmap/table.h"

namespace hitmap {
namespace {

std::vector<std::string> ReadExclusions(const std::string& path) {
  auto file = common::TextFile::OpenPath(path);
  std::vector<std::string> entries = common::ReadExclusionEntries(*file);
  file->Close();
  return entries;
}

void ReplaceFile(const std::string& path, const std::string& contents) {
  const auto file = common::ReplacementFile::Create(path);
  const int error =
      common::WriteAll(file->fd(), contents.data(), contents.size());
  if (error != 0) throw common::Failure(path + ": " + std::strerror(error));
  file->Commit();
}

// `file_in_hand`: the file being read or written, for an error report.
void Run(const Options& options, bool utf8, std::string& file_in_hand,
         RunOutput& output) {
  if (options.asked != common::Asked::kWork) {
    output.out = options.asked == common::Asked::kHelp
                     ? HelpText()
                     : common::VersionText(kProgramName);
    return;
  }
  Selection selection = options.selection;
  if (options.exclude_file) {
    file_in_hand = *options.exclude_file;
    selection.exclusions = ReadExclusions(file_in_hand);
  }
  Tally tally(options.filter);
  Figures figures;
  if (options.logbook) {
    file_in_hand = *options.logbook;
    ReadLogbook(*options.logbook, options.station, figures, tally);
  }
  for (const std::string& listing : options.listings) {
    file_in_hand = listing;
    ReadListingFile(listing, figures.counts, tally);
    ++figures.listings;
  }
  figures.tally = &tally;
  figures.shown = SelectChannels(tally.channels(), selection);
  if (options.html_file) {
    file_in_hand = *options.html_file;
    ReplaceFile(file_in_hand, FormatPage(figures, options.selection.top
                                                      ? *options.selection.top
                                                      : kDefaultMapRows));
  }
  if (options.report_file) {
    file_in_hand = *options.report_file;
    ReplaceFile(file_in_hand, FormatReport(figures.shown));
  }
  output.out = options.csv ? FormatCsv(figures) : FormatTable(figures, utf8);
  const std::string note = PassedOverNote(figures.counts);
  if (!note.empty()) output.err += common::ToolLine(kProgramName, note);
}

}  // namespace

RunOutput RunHitmap(const std::vector<std::string>& arguments, bool utf8) {
  return common::RunTool(
      kProgramName, [&](RunOutput& output, std::string& file_in_hand) {
        Run(ParseOptions(arguments), utf8, file_in_hand, output);
      });
}

}  // namespace hitmap
