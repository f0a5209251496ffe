// Cutting and merging export lines into a work file: the mapped search must
// leave the very bytes that the plain one does.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/console.h"
#include "common/open_files.h"
#include "common/text_file.h"
#include "fuzz/fuzz_dir.h"
#include "logtally/collect_phase.h"
#include "logtally/hit_table.h"
#include "testing/scripted_console.h"

namespace {

std::string Collect(logtally::SearchMode mode, int* count) {
  auto listing =
      common::TextFile::Open("INPUT.PRN", common::TextFile::Mode::kRead);
  std::string work;
  {
    logtally::HitTable table = logtally::HitTable::OpenWorkFile(mode);
    common::ScriptedConsole scripted("");
    logtally::CollectHits(scripted.console(), *listing, table);
    *count = table.record_count();
    common::CloseAllFiles();
  }
  work = fuzz::ReadFile(logtally::kWorkFileName);
  std::remove(logtally::kWorkFileName);
  return work;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("INPUT.PRN", data, size);
  int plain_count = 0;
  int mapped_count = 0;
  const std::string plain = Collect(logtally::SearchMode::kPlain, &plain_count);
  const std::string mapped =
      Collect(logtally::SearchMode::kMapped, &mapped_count);
  if (plain != mapped || plain_count != mapped_count) std::abort();
  if (plain.size() % logtally::kHitRecordLength != 0) std::abort();
  if (plain.size() / logtally::kHitRecordLength >
      static_cast<std::size_t>(plain_count)) {
    std::abort();
  }
  return 0;
}
