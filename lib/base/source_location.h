// Where in the program an operation was called from, for the location code
// of the error report.
//
// This is std::source_location where the standard library has it.  A
// library without it (clang 14 over libstdc++ 12, which the fuzzing build
// uses) gets the file and line, all the location code takes, from the
// compiler's builtins: used as a default argument, current() names the
// caller's file and line either way.
#ifndef BASE_SOURCE_LOCATION_H_
#define BASE_SOURCE_LOCATION_H_

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>

namespace common {
using SourceLocation = std::source_location;
}  // namespace common

#else

namespace common {

class SourceLocation {
 public:
  static constexpr SourceLocation current(
      const char* file = __builtin_FILE(),
      unsigned line = __builtin_LINE()) noexcept {
    SourceLocation location;
    location.file_ = file;
    location.line_ = line;
    return location;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  unsigned line_ = 0;
};

}  // namespace common

#endif

#endif  // BASE_SOURCE_LOCATION_H_
