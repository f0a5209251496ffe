// For tests: a fresh temporary directory that is the current directory for
// the object's lifetime, removed with everything in it afterwards.
#ifndef TESTING_SCOPED_TEMP_DIR_H_
#define TESTING_SCOPED_TEMP_DIR_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace common {

class ScopedTempDir {
 public:
  // The directory's name is `prefix` and six random characters.
  explicit ScopedTempDir(std::string_view prefix = "scanlog-")
      : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() /
                           (std::string(prefix) + "XXXXXX"))
                              .string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScopedTempDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  static void WriteFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in),
            std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace common

#endif  // TESTING_SCOPED_TEMP_DIR_H_
