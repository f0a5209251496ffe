/*
 * Carries out one command line and collects its text and exit status. RunLogbook parses inside
 * common::RunTool, and Run passes the options to one function for each command. Each of those
 * hands a server logbook on to its counterpart in logbook/server_run.h; otherwise it opens the
 * SQLite file and works within a transaction, which the reading commands use as a snapshot and the
 * writing ones commit at the end. Add and Merge go through WriteLogbook, which may have to make
 * the logbook first.
 */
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
#include "logbook/server_run.h"
#include "store/logbook_file.h"
#include "store/logbook_server.h"

namespace logbook {
namespace {

std::string Count(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Imports `listings` into `logbook` in one transaction; what the run says.
RunOutput Import(const Options& options,
                 const std::vector<common::ToolFile>& listings,
                 common::Logbook& logbook) {
  // Opened before the station is looked up, so that the station, its listings and their hits are
  // committed together or not at all.
  common::SqliteTransaction transaction(logbook.database(), true);
  const int64_t station =
      StationId(logbook, options.stations.empty() ? DefaultStation(logbook)
                                                  : options.stations.front());
  // The store is reached through the two callbacks: the first puts one listing in, the second
  // gives the nights covered by this station alone. AddOnServer passes ImportListings a pair of
  // its own for a server.
  RunOutput output = ImportListings(
      options, listings,
      [&](const ReadListing& listing) {
        return AddListing(logbook, station, listing);
      },
      [&] {
        return CoveredNightList(logbook, {station}, common::kDefaultDayStart);
      });
  transaction.Commit();
  return output;
}

// Runs `work` on the logbook `db` opened for writing, made when it is
// missing: a new logbook is made under a name of the run's own and takes
// its name only once `work` is done, so a run that fails leaves no
// logbook behind.
void WriteLogbook(const common::ToolFile& db, RunOutput& output,
                  const std::function<RunOutput(common::Logbook&)>& work) {
  common::RemoveLeftOverLogbooks(db.path);
  // A second pass comes only when InstallAsNew finds the name taken. `work` may therefore run more
  // than once, each time on another logbook, and must build its result afresh; `output` is set
  // only by the pass that counts.
  for (;;) {
    struct stat status {};
    // lstat does not follow a symbolic link, so a link to a missing file counts as present. An
    // error other than ENOENT also leads here, and opening the logbook then meets it.
    if (lstat(db.path.c_str(), &status) == 0 || errno != ENOENT) {
      common::Logbook logbook(db, common::LogbookAccess::kCreate);
      output = work(logbook);
      return;
    }
    const auto fresh = common::ReplacementFile::Create(db.path);
    RunOutput done;
    {
      // Messages use the name the user gave, while the data goes to the temporary path. The inner
      // block closes the database before the file is put in place.
      common::Logbook logbook({db.name, fresh->temporary()},
                              common::LogbookAccess::kCreate);
      done = work(logbook);
      // Only the one file takes the logbook's name, so what still stands in the database's log has
      // to be moved into it first.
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
  if (common::IsServerLogbook(options.db)) {
    AddOnServer(options, output);
    return;
  }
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
  if (common::IsServerLogbook(options.db)) {
    MergeOnServer(options, output);
    return;
  }
  const common::ToolFile other = common::FindToolFile(options.operands.front());
  const common::ToolFile db = common::FindToolFile(options.db);
  // Opened ahead of WriteLogbook, so that an OTHER that cannot be read ends the run before a
  // logbook is made.
  common::Logbook from(other, common::LogbookAccess::kRead);
  struct stat mine {};
  struct stat theirs {};
  // Device and inode together tell one file under two names, by link or by another path. When the
  // logbook does not exist yet, stat fails and the merge goes on to make it.
  if (stat(db.path.c_str(), &mine) == 0 &&
      stat(other.path.c_str(), &theirs) == 0 && mine.st_dev == theirs.st_dev &&
      mine.st_ino == theirs.st_ino) {
    output.out = common::MessageName(other.name) +
                 ": the logbook itself; nothing to merge\n";
    return;
  }
  // Held over the whole of WriteLogbook, so a second pass reads the same content of the other
  // logbook as the first.
  common::SqliteTransaction snapshot(from.database(), false);
  WriteLogbook(db, output, [&](common::Logbook& logbook) {
    RunOutput merged_output;
    common::SqliteTransaction transaction(logbook.database(), true);
    const Merged merged = MergeLogbook(logbook, from);
    const std::vector<common::Day> covered =
        CoveredNightList(logbook, {}, common::kDefaultDayStart);
    // The last point at which a signal can still undo the run; after Commit the changes stand.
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
  if (common::IsServerLogbook(options.db)) {
    ListOnServer(options, output);
    return;
  }
  common::Logbook logbook(common::FindToolFile(options.db),
                          common::LogbookAccess::kRead);
  // The listings and the covered nights come from separate reads; the snapshot makes them agree
  // even if another run writes in between.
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
  if (common::IsServerLogbook(options.db)) {
    ForgetOnServer(options, output);
    return;
  }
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
  // Read after the removals and before the commit, so the text shows what the chosen stations
  // still cover.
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
  if (common::IsServerLogbook(options.db)) {
    NewsOnServer(options, utf8, exclusions, output);
    return;
  }
  common::Logbook logbook(common::FindToolFile(options.db),
                          common::LogbookAccess::kRead);
  common::SqliteTransaction snapshot(logbook.database(), false);
  const common::StationIds chosen = logbook.ChooseStations(options.stations);
  const NewsReport report = ReportNews(
      options.by_station, options.csv, utf8, chosen,
      [&] { return common::ListedStations(logbook, chosen); },
      [&](const common::StationIds& stations, ChannelHistory& history) {
        // The listings themselves are dropped here; the read is for the hits, which go into
        // `history`.
        common::ReadStoredListings(
            logbook, stations, [](const common::StoredListing&) {}, &history);
        return FindNews(
            history,
            CoveredNightList(logbook, stations, common::kDefaultDayStart),
            options.nights, exclusions);
      });
  output.out = report.text;
  if (report.found) output.status = kExitNews;
}

void Run(const Options& options, bool utf8, RunOutput& output) {
  // Has to come before the switch: with --help `command` is still kAdd, and Add would run without
  // a listing.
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
  // Parsing happens inside the lambda so that a UsageFailure, too, is turned by RunTool into a
  // message and status 2.
  return common::RunTool(kProgramName, [&](RunOutput& output) {
    Run(ParseOptions(arguments), utf8, output);
  });
}

}  // namespace logbook
