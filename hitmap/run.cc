#include "hitmap/run.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "base/message_text.h"
#include "base/run_error.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "base/worker_threads.h"
#include "cli/tool_files.h"
#include "files/text_file.h"
#include "formats/exclusion_rule.h"
#include "hitmap/channel_groups.h"
#include "hitmap/csv.h"
#include "hitmap/figures.h"
#include "hitmap/html_page.h"
#include "hitmap/logbook_input.h"
#include "hitmap/options.h"
#include "hitmap/report_text.h"
#include "hitmap/server_input.h"
#include "hitmap/table.h"
#include "store/logbook_server.h"

namespace hitmap {
namespace {

std::vector<std::string> ReadExclusions(const common::ToolFile& file) {
  auto text =
      common::TextFile::ReadDescriptor(common::OpenToolInput(file), file.path);
  std::vector<std::string> entries = common::ReadExclusionEntries(*text);
  text->Close();
  return entries;
}

// The new contents of `file`, written beside it and not yet committed;
// what an earlier run killed left beside it is cleared first.  A failed
// write says what the dialogue programs say ("Disk full").
std::unique_ptr<common::ReplacementFile> WriteReplacement(
    const common::ToolFile& file, const std::string& contents) {
  common::RemoveLeftOverTemporariesOf(file.path);
  auto replacement = common::ReplacementFile::Create(file.path);
  const int error =
      common::WriteAll(replacement->fd(), contents.data(), contents.size());
  if (error != 0) throw common::RunError::FromErrno(error, file.path);
  return replacement;
}

// A listing of the command line as the run takes it.
struct NamedListing {
  bool read = true;  // false: the file was named before
  bool regular = false;
  std::string note;  // why it is not read
};

// The listings named once each: a file named again (the same device and
// inode, by the same name, another or a link) is left out, with a note.
class ListingNames {
 public:
  // A name that cannot be looked up is taken, for its read to report why.
  NamedListing Take(const std::string& path, const std::string& name) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return {};
    NamedListing named{
        .read = true, .regular = S_ISREG(status.st_mode), .note = {}};
    const auto [at, added] =
        taken_.try_emplace({status.st_dev, status.st_ino}, name);
    if (!added) {
      named.read = false;
      named.note = common::ToolLine(
          kProgramName, common::MessageName(name) + ": the same file as " +
                            common::MessageName(at->second) +
                            " given before; read once");
    }
    return named;
  }

 private:
  std::map<std::pair<dev_t, ino_t>, std::string> taken_;  // the first name
};

// What a run of listings gave (base/worker_threads.h MakeInRuns), up to
// the first that could not be read.
struct TalliedRun {
  explicit TalliedRun(const HitFilter& filter) : tally(filter) {}
  Tally tally;
  LineCounts counts;
  std::size_t listings = 0;
  std::size_t failed = std::numeric_limits<std::size_t>::max();
  std::exception_ptr failure;
};

// Reads the listings into `tally` and `figures` in their order, on up to
// `jobs` threads; `output` gains the notes of the listings named again.
void ReadListings(const std::vector<common::ToolFile>& listings,
                  std::size_t jobs, Figures& figures, Tally& tally,
                  RunOutput& output) {
  ListingNames names;
  std::vector<NamedListing> named;
  for (const common::ToolFile& listing : listings) {
    named.push_back(names.Take(listing.path, listing.name));
  }
  if (jobs <= 1 || listings.size() <= 1) {
    for (std::size_t i = 0; i < listings.size(); ++i) {
      output.err += named[i].note;
      if (!named[i].read) continue;
      tally.StartListing();
      ReadListingFile(listings[i], figures.counts, tally);
      ++figures.listings;
    }
    return;
  }
  // Each run of listings in a tally of its own, joined in their order; a
  // listing that is not a regular file (a pipe, a device, a name that is
  // not there) is read on the main flow, where a signal ends its wait.
  std::vector<std::unique_ptr<TalliedRun>> tallied(listings.size());
  const std::vector<common::PieceRun> runs = common::MakeInRuns(
      listings.size(), static_cast<unsigned>(std::min(jobs, listings.size())),
      [&](std::size_t i) { return named[i].read && !named[i].regular; },
      [&](std::size_t run, std::size_t i) {
        auto& part = tallied[run];
        if (!part) part = std::make_unique<TalliedRun>(tally.filter());
        if (!named[i].read) return true;
        try {
          part->tally.StartListing();
          ReadListingFile(listings[i], part->counts, part->tally);
          ++part->listings;
          return true;
        } catch (...) {
          part->failed = i;
          part->failure = std::current_exception();
          return false;
        }
      });
  std::vector<Tally*> parts;
  for (const common::PieceRun& run : runs) {
    TalliedRun& part = *tallied[run.number];
    for (std::size_t i = run.begin; i < run.end; ++i) {
      if (i == part.failed) {
        common::ThrowIfInterrupted();
        std::rethrow_exception(part.failure);
      }
      output.err += named[i].note;
    }
    parts.push_back(&part.tally);
    figures.counts += part.counts;
    figures.listings += part.listings;
  }
  tally.Merge(parts, static_cast<unsigned>(std::min(jobs, runs.size())));
}

void Run(const Options& options, bool utf8, RunOutput& output) {
  if (const auto text =
          common::AnswerToAsked(options.asked, kProgramName, HelpText())) {
    output.out = *text;
    return;
  }
  std::vector<common::ToolFile> inputs;
  for (const std::string& listing : options.listings) {
    inputs.push_back(common::FindToolFile(listing));
  }
  const auto find = [](const std::optional<std::string>& name) {
    return name ? std::optional(common::FindToolFile(*name)) : std::nullopt;
  };
  const std::optional<common::ToolFile> exclude = find(options.exclude_file);
  const bool on_server =
      options.logbook && common::IsServerLogbook(*options.logbook);
  const std::optional<common::ToolFile> logbook =
      on_server ? std::nullopt : find(options.logbook);
  const std::optional<common::ToolFile> page = find(options.html_file);
  const std::optional<common::ToolFile> report = find(options.report_file);
  std::vector<common::ToolFile> outputs;
  for (const auto* file : {&page, &report}) {
    if (*file) outputs.push_back(**file);
  }
  if (exclude) inputs.push_back(*exclude);
  if (logbook) inputs.push_back(*logbook);
  common::CheckOutputsAreNotInputs(outputs, inputs);

  Selection selection = options.selection;
  if (exclude) {
    selection.exclusions = ReadExclusions(*exclude);
  }
  Tally tally(options.filter);
  Figures figures;
  StationTallies station_tallies;
  if (logbook) {
    ReadLogbook(*logbook, options.stations, figures, tally,
                options.by_station ? &station_tallies : nullptr);
  } else if (on_server) {
    ReadServerLogbook(*options.logbook, options.stations,
                      options.jobs.value_or(common::UsableCores()), figures,
                      tally, options.by_station ? &station_tallies : nullptr);
  }
  ReadListings(
      {inputs.begin(),
       inputs.begin() + static_cast<std::ptrdiff_t>(options.listings.size())},
      options.jobs.value_or(common::UsableCores()), figures, tally, output);
  figures.tally = &tally;
  const std::vector<Channel> channels =
      GroupByStep(WithoutExcluded(tally.TakeChannels(), selection.exclusions),
                  options.step);
  figures.shown = SelectChannels(channels, selection);
  // Each station's channels, grouped and chosen on their own.
  std::vector<std::vector<Channel>> station_channels;
  station_channels.reserve(station_tallies.size());
  std::vector<StationFigures> stations;
  for (const auto& [name, part] : station_tallies) {
    station_channels.push_back(GroupByStep(
        WithoutExcluded(part.tally.channels(), selection.exclusions),
        options.step));
    stations.push_back(
        {name,
         {.listings = part.listings,
          .counts = part.counts,
          .tally = &part.tally,
          .shown = SelectChannels(station_channels.back(), selection)}});
  }
  const std::size_t map_rows =
      options.selection.top ? *options.selection.top : kDefaultMapRows;
  // The page and the report take their names together, or neither does.
  std::unique_ptr<common::ReplacementFile> new_page;
  std::unique_ptr<common::ReplacementFile> new_report;
  if (page) {
    new_page = WriteReplacement(
        *page,
        options.by_station
            ? FormatStationPage(figures, stations, map_rows, options.scale)
            : FormatPage(figures, map_rows, options.scale));
  }
  std::string report_notes;
  if (report) {
    new_report = WriteReplacement(*report, FormatReport(figures.shown));
    for (const std::string& note : ReportNotes(figures.shown)) {
      report_notes += common::ToolLine(
          kProgramName, common::MessageName(report->name) + ": " + note);
    }
  }
  common::CommitTogether({new_page.get(), new_report.get()});
  if (options.by_station) {
    output.out = options.csv
                     ? FormatStationCsv(figures, stations, options.csv_nights,
                                        options.safe_csv)
                     : FormatStationTable(figures, stations, utf8);
  } else {
    output.out = options.csv
                     ? FormatCsv(figures, options.csv_nights, options.safe_csv)
                     : FormatTable(figures, utf8);
  }
  const std::string note = PassedOverNote(figures.counts);
  if (!note.empty()) output.err += common::ToolLine(kProgramName, note);
  output.err += report_notes;
}

}  // namespace

RunOutput RunHitmap(const std::vector<std::string>& arguments, bool utf8) {
  return common::RunTool(kProgramName, [&](RunOutput& output) {
    Run(ParseOptions(arguments), utf8, output);
  });
}

}  // namespace hitmap
