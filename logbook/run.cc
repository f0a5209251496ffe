#include "logbook/run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <utility>

#include "base/message_text.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "base/worker_threads.h"
#include "cli/tool_files.h"
#include "files/replacement_file.h"
#include "files/text_file.h"
#include "formats/exclusion_rule.h"
#include "logbook/import.h"
#include "logbook/listings.h"
#include "logbook/merge.h"
#include "logbook/news.h"
#include "logbook/options.h"
#include "store/logbook_file.h"

namespace logbook {
namespace {

std::string Count(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Imports `listings` into `logbook` in one transaction; what the run says.
RunOutput Import(const Options& options,
                 const std::vector<common::ToolFile>& listings,
                 common::Logbook& logbook) {
  RunOutput output;
  common::SqliteTransaction transaction(logbook.database(), true);
  const int64_t station =
      StationId(logbook, options.stations.empty() ? DefaultStation(logbook)
                                                  : options.stations.front());
  uint64_t hits = 0;
  uint64_t new_hits = 0;
  uint64_t recorded = 0;
  uint64_t passed_over = 0;
  std::string notes;
  // Read side by side, added in their order; one that is not a regular
  // file (a pipe) is read on the main flow, where a signal ends its wait.
  std::vector<bool> regular;
  for (const common::ToolFile& file : listings) {
    struct stat status {};
    regular.push_back(stat(file.path.c_str(), &status) == 0 &&
                      S_ISREG(status.st_mode));
  }
  const std::size_t jobs =
      std::min(options.jobs.value_or(common::UsableCores()), listings.size());
  common::MakeInOrder(
      listings.size(), static_cast<unsigned>(jobs), jobs + 2,
      [&](std::size_t i) { return ListingOfFile(listings[i]); },
      [&](std::size_t, const ReadListing& listing) {
        common::ThrowIfInterrupted();
        if (listing.bad_line != 0 && options.skip_bad) {
          ++passed_over;
          output.err += common::ToolLine(
              kProgramName, common::MessageName(listing.name) + ": line " +
                                std::to_string(listing.bad_line) +
                                ": no frequency among the hits; passed over");
          return;
        }
        const Taken taken = AddListing(logbook, station, listing);
        hits += listing.counts.hits;
        new_hits += taken.new_hits;
        if (taken.recorded) {
          ++recorded;
        } else {
          notes += common::MessageName(listing.name) + ": nothing new\n";
        }
      },
      [&](std::size_t i) { return !regular[i]; });
  const std::vector<common::Day> covered =
      CoveredNightList(logbook, {station}, common::kDefaultDayStart);
  common::ThrowIfInterrupted();
  transaction.Commit();
  const uint64_t read = options.operands.size() - passed_over;
  output.out = notes + Count(read, "listing", "listings") + ", " +
               Count(hits, "hit", "hits") + ": " +
               Count(new_hits, "new hit", "new hits") + " from " +
               Count(recorded, "listing", "listings") + "\n" +
               (options.stations.empty()
                    ? ""
                    : "station " + options.stations.front() + ": ") +
               CoverageText(covered) + "\n";
  if (passed_over > 0) {
    output.err += common::ToolLine(
        kProgramName,
        "passed over " + Count(passed_over, "bad listing", "bad listings"));
  }
  return output;
}

// Runs `work` on the logbook `db` opened for writing, made when it is
// missing: a new logbook is made under a name of the run's own and takes
// its name only once `work` is done, so a run that fails leaves no
// logbook behind.
void WriteLogbook(const common::ToolFile& db, RunOutput& output,
                  const std::function<RunOutput(common::Logbook&)>& work) {
  common::RemoveLeftOverLogbooks(db.path);
  for (;;) {
    struct stat status {};
    if (lstat(db.path.c_str(), &status) == 0 || errno != ENOENT) {
      common::Logbook logbook(db, common::LogbookAccess::kCreate);
      output = work(logbook);
      return;
    }
    const auto fresh = common::ReplacementFile::Create(db.path);
    RunOutput done;
    {
      common::Logbook logbook({db.name, fresh->temporary()},
                              common::LogbookAccess::kCreate);
      done = work(logbook);
      logbook.WriteLogIntoFile();
    }
    if (fresh->InstallAsNew()) {
      common::RemoveLeftOverLogbooks(db.path);  // the new one's emptied log
      output = std::move(done);
      return;
    }
    // Another run made the logbook meanwhile: the work goes into that.
  }
}

void Add(const Options& options, RunOutput& output) {
  std::vector<common::ToolFile> listings;
  for (const std::string& name : options.operands) {
    listings.push_back(common::FindToolFile(name));
  }
  const common::ToolFile db = common::FindToolFile(options.db);
  common::CheckOutputsAreNotInputs({db}, listings);
  // A listing that cannot be opened ends the run before a logbook is made.
  for (const common::ToolFile& file : listings) {
    static_cast<void>(common::CloseReporting(common::OpenToolInput(file)));
  }
  WriteLogbook(db, output, [&](common::Logbook& logbook) {
    return Import(options, listings, logbook);
  });
}

// Merges the logbook `other` into the logbook.  The logbook itself named
// as the other is left alone: it holds all it holds already.
void Merge(const Options& options, RunOutput& output) {
  const common::ToolFile other = common::FindToolFile(options.operands.front());
  const common::ToolFile db = common::FindToolFile(options.db);
  common::Logbook from(other, common::LogbookAccess::kRead);
  struct stat mine {};
  struct stat theirs {};
  if (stat(db.path.c_str(), &mine) == 0 &&
      stat(other.path.c_str(), &theirs) == 0 && mine.st_dev == theirs.st_dev &&
      mine.st_ino == theirs.st_ino) {
    output.out = common::MessageName(other.name) +
                 ": the logbook itself; nothing to merge\n";
    return;
  }
  common::SqliteTransaction snapshot(from.database(), false);
  WriteLogbook(db, output, [&](common::Logbook& logbook) {
    RunOutput merged_output;
    common::SqliteTransaction transaction(logbook.database(), true);
    const Merged merged = MergeLogbook(logbook, from);
    const std::vector<common::Day> covered =
        CoveredNightList(logbook, {}, common::kDefaultDayStart);
    common::ThrowIfInterrupted();
    transaction.Commit();
    merged_output.out = common::MessageName(other.name) + ": " +
                        Count(merged.listings_read, "listing", "listings") +
                        ", " + Count(merged.hits_read, "hit", "hits") + ": " +
                        Count(merged.hits, "new hit", "new hits") + ", " +
                        Count(merged.listings, "new listing", "new listings") +
                        "\n" + CoverageText(covered) + "\n";
    return merged_output;
  });
}

void List(const Options& options, RunOutput& output) {
  common::Logbook logbook(common::FindToolFile(options.db),
                          common::LogbookAccess::kRead);
  common::SqliteTransaction snapshot(logbook.database(), false);
  const common::StationIds stations = logbook.ChooseStations(options.stations);
  std::vector<common::StoredListing> listings;
  common::ReadStoredListings(
      logbook, stations,
      [&](const common::StoredListing& listing) {
        listings.push_back(listing);
      },
      nullptr);
  output.out = FormatListings(
      listings, CoveredNightList(logbook, stations, common::kDefaultDayStart));
}

void Forget(const Options& options, RunOutput& output) {
  common::Logbook logbook(common::FindToolFile(options.db),
                          common::LogbookAccess::kWrite);
  common::SqliteTransaction transaction(logbook.database(), true);
  const common::StationIds stations = logbook.ChooseStations(options.stations);
  Forgotten all;
  const auto add = [&](const Forgotten& some) {
    all.listings += some.listings;
    all.hits += some.hits;
  };
  if (options.before) {
    add(ForgetBefore(logbook, stations, *options.before));
  }
  for (const std::string& name : options.operands) {
    add(ForgetNamed(logbook, stations, name));
  }
  const std::vector<common::Day> covered =
      CoveredNightList(logbook, stations, common::kDefaultDayStart);
  common::ThrowIfInterrupted();
  transaction.Commit();
  output.out = "forgot " + Count(all.listings, "listing", "listings") + ", " +
               Count(all.hits, "hit", "hits") + "\n" + CoverageText(covered) +
               "\n";
}

void ShowNews(const Options& options, bool utf8, RunOutput& output) {
  std::vector<std::string> exclusions;
  if (options.exclude_file) {
    const common::ToolFile exclude =
        common::FindToolFile(*options.exclude_file);
    auto file = common::TextFile::ReadDescriptor(common::OpenToolInput(exclude),
                                                 exclude.path);
    exclusions = common::ReadExclusionEntries(*file);
    file->Close();
  }
  common::Logbook logbook(common::FindToolFile(options.db),
                          common::LogbookAccess::kRead);
  common::SqliteTransaction snapshot(logbook.database(), false);
  const common::StationIds stations = logbook.ChooseStations(options.stations);
  if (!options.by_station) {
    ChannelHistory history(common::kDefaultDayStart);
    common::ReadStoredListings(
        logbook, stations, [](const common::StoredListing&) {}, &history);
    const News news = FindNews(
        history, CoveredNightList(logbook, stations, common::kDefaultDayStart),
        options.nights, exclusions);
    output.out = options.csv ? FormatNewsCsv(news) : FormatNews(news, utf8);
    if (!news.channels.empty()) output.status = kExitNews;
    return;
  }
  // Each station's news over its own nights.
  std::vector<StationNews> all;
  std::vector<std::unique_ptr<ChannelHistory>> histories;
  for (const common::Station& station :
       common::ListedStations(logbook, stations)) {
    histories.push_back(
        std::make_unique<ChannelHistory>(common::kDefaultDayStart));
    common::ReadStoredListings(
        logbook, {station.id}, [](const common::StoredListing&) {},
        histories.back().get());
    all.push_back(
        {station.name, FindNews(*histories.back(),
                                CoveredNightList(logbook, {station.id},
                                                 common::kDefaultDayStart),
                                options.nights, exclusions)});
    if (!all.back().news.channels.empty()) output.status = kExitNews;
  }
  output.out =
      options.csv ? FormatStationNewsCsv(all) : FormatStationNews(all, utf8);
}

void Run(const Options& options, bool utf8, RunOutput& output) {
  if (const auto text =
          common::AnswerToAsked(options.asked, kProgramName, HelpText())) {
    output.out = *text;
    return;
  }
  switch (options.command) {
    case Command::kAdd:
      Add(options, output);
      return;
    case Command::kList:
      List(options, output);
      return;
    case Command::kForget:
      Forget(options, output);
      return;
    case Command::kNews:
      ShowNews(options, utf8, output);
      return;
    case Command::kMerge:
      Merge(options, output);
      return;
  }
}

}  // namespace

RunOutput RunLogbook(const std::vector<std::string>& arguments, bool utf8) {
  return common::RunTool(kProgramName, [&](RunOutput& output) {
    Run(ParseOptions(arguments), utf8, output);
  });
}

}  // namespace logbook
