#include "hitmap/run.h"

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <utility>

#include "common/exclusion_rule.h"
#include "common/system_calls.h"
#include "common/text_file.h"
#include "hitmap/channel_groups.h"
#include "hitmap/csv.h"
#include "hitmap/figures.h"
#include "hitmap/html_page.h"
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

// The listings named once each: a file named again (the same device and
// inode, by the same name, another or a link) is left out, with a note.
class ListingNames {
 public:
  // False for a file already given; a name that cannot be looked up is
  // taken, for its read to report why.
  bool Take(const std::string& name, RunOutput& output) {
    struct stat status {};
    if (stat(name.c_str(), &status) != 0) return true;
    const auto [at, added] =
        taken_.try_emplace({status.st_dev, status.st_ino}, name);
    if (!added) {
      output.err += common::ToolLine(kProgramName,
                                     name + ": the same file as " + at->second +
                                         " given before; read once");
    }
    return added;
  }

 private:
  std::map<std::pair<dev_t, ino_t>, std::string> taken_;  // the first name
};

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
  ListingNames names;
  for (const std::string& listing : options.listings) {
    if (!names.Take(listing, output)) continue;
    file_in_hand = listing;
    tally.StartListing();
    ReadListingFile(listing, figures.counts, tally);
    ++figures.listings;
  }
  figures.tally = &tally;
  const std::vector<Channel> channels =
      GroupByStep(tally.channels(), options.step);
  figures.shown = SelectChannels(channels, selection);
  if (options.html_file) {
    file_in_hand = *options.html_file;
    ReplaceFile(file_in_hand,
                FormatPage(figures,
                           options.selection.top ? *options.selection.top
                                                 : kDefaultMapRows,
                           options.scale));
  }
  std::string report_notes;
  if (options.report_file) {
    file_in_hand = *options.report_file;
    ReplaceFile(file_in_hand, FormatReport(figures.shown));
    for (const std::string& note : ReportNotes(figures.shown)) {
      report_notes +=
          common::ToolLine(kProgramName, file_in_hand + ": " + note);
    }
  }
  output.out = options.csv ? FormatCsv(figures, options.csv_nights)
                           : FormatTable(figures, utf8);
  const std::string note = PassedOverNote(figures.counts);
  if (!note.empty()) output.err += common::ToolLine(kProgramName, note);
  output.err += report_notes;
}

}  // namespace

RunOutput RunHitmap(const std::vector<std::string>& arguments, bool utf8) {
  return common::RunTool(
      kProgramName, [&](RunOutput& output, std::string& file_in_hand) {
        Run(ParseOptions(arguments), utf8, file_in_hand, output);
      });
}

}  // namespace hitmap
