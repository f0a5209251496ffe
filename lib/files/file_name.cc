#include "files/file_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <string_view>

#include "base/code_page.h"
#include "base/system_calls.h"
#include "base/text_utils.h"

namespace common {
namespace {

constexpr std::string_view kForbiddenBytes = "\"+,:;<=>[]|";

bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// Keeps the first in byte order of the candidates offered.
void KeepFirst(std::string& best, std::string_view candidate) {
  if (best.empty() || candidate < best) best = candidate;
}

// The entry of `directory` that equals the UTF-8 name `name` ignoring case,
// else, with `match_shown`, the one that shows as `name` shows, the first
// in byte order when several do; empty when none does.
std::string FindIgnoringCase(const std::string& directory,
                             std::string_view name, bool match_shown) {
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()),
                                                   closedir);
  std::string same;
  std::string shown_same;
  if (!stream) return same;
  const std::string typed = Utf8TextToCp437(name, std::nullopt);
  while (const dirent* entry = readdir(stream.get())) {
    const std::string_view candidate = entry->d_name;
    if (SameIgnoringCase(candidate, name)) {
      KeepFirst(same, candidate);
    } else if (match_shown && SameIgnoringCase(ShownName(candidate), typed)) {
      KeepFirst(shown_same, candidate);
    }
  }
  return same.empty() ? shown_same : same;
}

// The path of `exact` (a file system name) as ResolveName finds it.
std::string FindPath(const std::string& exact, bool match_shown) {
  if (exact.empty() || Exists(exact)) return exact;
  std::string resolved;
  std::size_t pos = 0;
  if (exact.front() == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos < exact.size()) {
    const std::size_t slash = exact.find('/', pos);
    const std::size_t end = slash == std::string::npos ? exact.size() : slash;
    const std::string_view part =
        std::string_view(exact).substr(pos, end - pos);
    if (!part.empty() && part != "." && part != ".." &&
        !Exists(resolved + std::string(part))) {
      const std::string found = FindIgnoringCase(
          resolved.empty() ? "." : resolved, part, match_shown);
      if (found.empty()) {
        // Nothing matches: the rest stays as it was built.
        return resolved + exact.substr(pos);
      }
      resolved += found;
    } else {
      resolved += part;
    }
    if (slash == std::string::npos) break;
    resolved += '/';
    pos = slash + 1;
  }
  return resolved;
}

}  // namespace

bool IsBadFileName(std::string_view name) {
  // The lengths the file system allows are those of the UTF-8 form.
  const std::string path = Cp437TextToUtf8(name);
  if (path.empty() || path.size() >= PATH_MAX) return true;
  std::size_t component = 0;
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < ' ' ||
        kForbiddenBytes.find(c) != std::string_view::npos) {
      return true;
    }
    component = c == '/' ? 0 : component + 1;
    if (component > NAME_MAX) return true;
  }
  return false;
}

void CheckFileName(std::string_view name, const common::SourceLocation& where) {
  if (IsBadFileName(name)) {
    throw RunError(ErrorKind::kBadFileName, std::string(name), 0, where);
  }
}

std::string ShownName(std::string_view file_system_name) {
  return Utf8TextToCp437(file_system_name, kNameStandIn);
}

std::string ResolveName(std::string_view name) {
  return FindPath(Cp437TextToUtf8(name), /*match_shown=*/true);
}

std::string ResolvePath(std::string_view path) {
  return FindPath(std::string(path), /*match_shown=*/false);
}

ErrorKind OpenErrorKind(int error_number, const std::string& path) {
  struct stat folder {};
  if (error_number == ENOENT && path.find('/') != std::string::npos &&
      (stat(FolderOf(path).c_str(), &folder) != 0 ||
       !S_ISDIR(folder.st_mode))) {
    return ErrorKind::kPathNotFound;
  }
  return ErrorKindFromErrno(error_number);
}

RunError OpenFailure(int error_number, const std::string& path,
                     const common::SourceLocation& where) {
  return OpenFailure(error_number, path, path, where);
}

RunError OpenFailure(int error_number, const std::string& path,
                     const std::string& concerns,
                     const common::SourceLocation& where) {
  return {OpenErrorKind(error_number, path), concerns, error_number, where};
}

// Names are code page bytes, not text of the locale, so the match is done
// here rather than by the C library's locale-aware pattern matching.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  // Where the last "*" stood and the name position it was tried at.
  std::size_t star = std::string_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' ||
                UpperCaseLetter(pattern[p]) == UpperCaseLetter(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace common
