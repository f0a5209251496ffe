// Line and item reading over arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/run_error.h"
#include "files/open_files.h"
#include "files/text_file.h"
#include "fuzz/fuzz_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("INPUT.TXT", data, size);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t end_of_data = bytes.find('\x1A');
  const std::size_t data_length =
      end_of_data == std::string::npos ? size : end_of_data;

  // Lines: every byte before the end of the data is either in a line, a
  // dropped zero byte or part of a line end.
  {
    auto file =
        common::TextFile::Open("INPUT.TXT", common::TextFile::Mode::kRead);
    std::size_t kept = 0;
    while (!file->AtEnd()) {
      const std::string line = file->ReadLine();
      if (line.find_first_of("\r\n") != std::string::npos) std::abort();
      if (line.find('\0') != std::string::npos) std::abort();
      kept += line.size();
    }
    if (kept > data_length) std::abort();
    file->Close();
  }
  // Items: read until only blanks are left; the reading always ends.
  {
    auto file =
        common::TextFile::Open("INPUT.TXT", common::TextFile::Mode::kRead);
    std::size_t items = 0;
    for (;;) {
      file->SkipSpaces();
      if (file->AtEnd()) break;
      const std::string item = file->ReadItem();
      if (item.find('\0') != std::string::npos) std::abort();
      if (++items > data_length + 1) std::abort();
    }
    file->Close();
  }
  common::CloseAllFilesQuietly();
  return 0;
}
