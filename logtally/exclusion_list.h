// The exclusion list: frequency texts to leave out of the report.
//
// The file exclude.aor is read and matched by the rule of
// formats/exclusion_rule.h.  It is written one entry per line, each followed
// by CR LF, entries of 3 or more characters only, with nothing else in the
// file.
#ifndef LOGTALLY_EXCLUSION_LIST_H_
#define LOGTALLY_EXCLUSION_LIST_H_

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/replacement_file.h"

namespace logtally {

inline constexpr char kExclusionFileName[] = "exclude.aor";
inline constexpr std::size_t kMaxExclusionEntries = 600;
inline constexpr std::size_t kMinSavedEntryLength = 3;

class ExclusionList {
 public:
  // Reads exclude.aor when it exists and tells whether
  // it did.  Every item long enough is taken; the list has no limit here.
  // A list that exists but cannot be read is "Permission denied", a name
  // that is not a regular file a "Path/File access error".
  bool Load();

  bool IsExcluded(std::string_view frequency_field) const;

  // Adds a thrown-away frequency: the field trimmed at both ends and its
  // trailing zeros removed (145.50000 gives 145.5), unless the list already
  // holds that very text or 600 entries.
  void AddThrownAwayFrequency(std::string_view frequency_field);

  // The new exclude.aor with every entry of 3 or more characters, written
  // and left for the caller to commit: it replaces the file whole
  // (files/replacement_file.h).  A list that has changed since Load
  // (another file there, or another size or time of change) is read again,
  // and the new file holds its entries as they are now, followed by the
  // entries added in this run that it does not hold (600 at most).  The
  // caller holds the folder's lock.
  std::unique_ptr<common::ReplacementFile> WriteReplacement() const;

  const std::vector<std::string>& entries() const { return entries_; }

 private:
  // The entries to save: entries_, or those of the list as it is now with
  // the added ones behind them.
  std::vector<std::string> EntriesToSave() const;

  std::vector<std::string> entries_;
  // How many of entries_ came from the file.
  std::size_t loaded_count_ = 0;
  // The file that Load read, as it was then; nothing when there was none.
  std::optional<struct stat> loaded_from_;
};

}  // namespace logtally

#endif  // LOGTALLY_EXCLUSION_LIST_H_
