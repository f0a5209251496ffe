// Cutting and merging export lines into a work file: the merge must leave
// the very bytes that the plain search, record by record, gives.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogue/console.h"
#include "files/open_files.h"
#include "files/text_file.h"
#include "fuzz/fuzz_dir.h"
#include "logtally/collect_phase.h"
#include "logtally/hit_table.h"
#include "testing/hit_records.h"
#include "testing/scripted_console.h"

// Runs the same bytes through the reference table and the real one, then compares the finished
// work file and the record counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("INPUT.PRN", data, size);
  logtally::ReferenceHitTable reference;
  int count = 0;
  {
    // The reference is fed from the same line reader as the collection below, so a difference
    // comes from cutting or merging and not from splitting lines.
    auto lines =
        common::TextFile::Open("INPUT.PRN", common::TextFile::Mode::kRead);
    std::string line;
    while (!lines->AtEnd()) {
      lines->ReadLine(line);
      reference.MergeLine(line);
    }
    auto listing =
        common::TextFile::Open("INPUT.PRN", common::TextFile::Mode::kRead);
    logtally::HitTable table = logtally::HitTable::OpenWorkFile();
    common::ScriptedConsole scripted("");
    logtally::CollectHits(scripted.console(), *listing, table);
    // The count is taken while the table is open, and the files are closed before the work file is
    // read back.
    count = table.record_count();
    common::CloseAllFiles();
  }
  const std::string work = fuzz::ReadFile(logtally::kWorkFileName);
  std::remove(logtally::kWorkFileName);
  // Equal bytes also mean equal record order.
  if (work != reference.Bytes() || count != reference.record_count()) {
    std::abort();
  }
  return 0;
}
