// For fuzz targets: one scratch directory for the whole fuzzing run, made
// the current directory at the first input and emptied before every input.
#ifndef FUZZ_FUZZ_DIR_H_
#define FUZZ_FUZZ_DIR_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "testing/scoped_temp_dir.h"

namespace fuzz {

inline void EnterScratchDirectory() {
  // Removed with its contents when the fuzzing run exits normally.
  static const common::ScopedTempDir scratch("scanlog-fuzz-");
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

inline void WriteFile(const char* name, const uint8_t* data, size_t size) {
  common::ScopedTempDir::WriteFile(
      name, std::string_view(reinterpret_cast<const char*>(data), size));
}

inline std::string ReadFile(const char* name) {
  return common::ScopedTempDir::ReadFile(name);
}

}  // namespace fuzz

#endif  // FUZZ_FUZZ_DIR_H_
