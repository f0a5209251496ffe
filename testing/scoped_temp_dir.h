// For tests: a fresh temporary directory that is the current directory for
// the object's lifetime, removed with everything in it afterwards.
#ifndef TESTING_SCOPED_TEMP_DIR_H_
#define TESTING_SCOPED_TEMP_DIR_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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
  // The names in the current directory that end in ".$$$" (temporaries of
  // file replacement), in name order.
  static std::vector<std::string> Temporaries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::string name = entry.path().filename().string();
      if (name.ends_with(".$$$")) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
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
