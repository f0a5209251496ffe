// For fuzz targets: one scratch directory for the whole fuzzing run, made
// the current directory at the first input.
#ifndef FUZZ_FUZZ_DIR_H_
#define FUZZ_FUZZ_DIR_H_

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzz {

inline void EnterScratchDirectory() {
  static const bool entered = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "scanlog-fuzz-XXXXXX")
            .string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::current_path(pattern);
    return true;
  }();
  (void)entered;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

inline void WriteFile(const char* name, const uint8_t* data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data),
            static_cast<std::streamsize>(size));
}

inline std::string ReadFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fuzz

#endif  // FUZZ_FUZZ_DIR_H_
