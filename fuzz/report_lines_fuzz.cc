// chanload reading arbitrary report lines into bank records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chanload/main_sequence.h"
#include "dialogue/console.h"
#include "dialogue/error_report.h"
#include "formats/bank_record.h"
#include "fuzz/fuzz_dir.h"
#include "testing/scripted_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("R.OUT", data, size);
  common::ScriptedConsole scripted("2\nr\n");
  common::Console& console = scripted.console();
  const int status =
      common::RunProgram(chanload::kModuleName, console, false,
                         [&console] { chanload::RunChanload(console); });
  const std::string bank = fuzz::ReadFile(common::kBankFileName);
  if (status == common::kExitOk) {
    // A whole bank 2 behind an untouched bank 1.
    if (bank.size() != 8000) std::abort();
    if (bank.find_first_not_of('\0') < 4000) std::abort();
  } else {
    // Overflow or type mismatch of a frequency text: what was written
    // stays, whole records only.
    if (status != common::kExitError) std::abort();
    if (bank.size() % common::kBankRecordLength != 0) std::abort();
    if (bank.size() > 8000) std::abort();
  }
  return 0;
}
