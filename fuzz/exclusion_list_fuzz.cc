// Loading an arbitrary exclusion list, saving it and loading it again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "files/open_files.h"
#include "formats/exclusion_rule.h"
#include "fuzz/fuzz_dir.h"
#include "logtally/exclusion_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile(logtally::kExclusionFileName, data, size);
  logtally::ExclusionList first;
  if (!first.Load()) std::abort();
  for (const auto& entry : first.entries()) {
    if (entry.size() < common::kMinExclusionEntryLength) std::abort();
  }
  first.WriteReplacement()->Commit();
  logtally::ExclusionList second;
  second.Load();
  // An entry without a line end, quote, comma or 1Ah and without blanks at
  // either end comes back unchanged after a save, unless a quote in an
  // earlier entry opened a quoted item that swallows it.
  for (const auto& entry : first.entries()) {
    if (entry.find('"') != std::string::npos) break;
    if (entry.find_first_of("\r\n\",\x1A") != std::string::npos) continue;
    if (entry.front() <= ' ' || entry.back() <= ' ') continue;
    if (std::find(second.entries().begin(), second.entries().end(), entry) ==
        second.entries().end()) {
      std::abort();
    }
  }
  common::CloseAllFilesQuietly();
  return 0;
}
