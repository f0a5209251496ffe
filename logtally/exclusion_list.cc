#include "logtally/exclusion_list.h"

#include <algorithm>

#include "base/output_target.h"
#include "base/text_utils.h"
#include "files/file_name.h"
#include "files/text_file.h"
#include "formats/exclusion_rule.h"

namespace logtally {
namespace {

// The list file as it is now, through links; nothing when there is none.
std::optional<struct stat> ListFileNow() {
  struct stat status {};
  if (stat(common::ResolveName(kExclusionFileName).c_str(), &status) != 0) {
    return std::nullopt;
  }
  return status;
}

bool SameState(const std::optional<struct stat>& a,
               const std::optional<struct stat>& b) {
  if (!a || !b) return !a && !b;
  return a->st_dev == b->st_dev && a->st_ino == b->st_ino &&
         a->st_size == b->st_size && a->st_mtim.tv_sec == b->st_mtim.tv_sec &&
         a->st_mtim.tv_nsec == b->st_mtim.tv_nsec;
}

// Reads the list's entries; false when there is no list.
bool ReadEntries(std::vector<std::string>& entries,
                 std::optional<struct stat>& state) {
  // A list that is there but cannot be read ends the run: taken as
  // absent, it would be overwritten by the save with only the new entries.
  // Taken before the open: a change made meanwhile is found at the save.
  state = ListFileNow();
  auto file = common::TextFile::OpenIfExists(kExclusionFileName);
  if (file == nullptr) return false;
  entries = common::ReadExclusionEntries(*file);
  file->Close();
  return true;
}

}  // namespace

bool ExclusionList::Load() {
  const bool found = ReadEntries(entries_, loaded_from_);
  loaded_count_ = entries_.size();
  return found;
}

std::vector<std::string> ExclusionList::EntriesToSave() const {
  if (SameState(ListFileNow(), loaded_from_)) return entries_;
  std::vector<std::string> now;
  std::optional<struct stat> state;
  ReadEntries(now, state);
  for (std::size_t i = loaded_count_; i < entries_.size(); ++i) {
    if (now.size() >= kMaxExclusionEntries) break;
    if (std::find(now.begin(), now.end(), entries_[i]) == now.end()) {
      now.push_back(entries_[i]);
    }
  }
  return now;
}

bool ExclusionList::IsExcluded(std::string_view frequency_field) const {
  return common::IsExcludedBy(entries_, frequency_field);
}

void ExclusionList::AddThrownAwayFrequency(std::string_view frequency_field) {
  std::string text(common::TrimText(frequency_field));
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (std::find(entries_.begin(), entries_.end(), text) != entries_.end()) {
    return;
  }
  if (entries_.size() >= kMaxExclusionEntries) return;
  entries_.push_back(std::move(text));
}

std::unique_ptr<common::ReplacementFile> ExclusionList::WriteReplacement()
    const {
  const std::vector<std::string> entries = EntriesToSave();
  auto file = common::TextFile::Open(kExclusionFileName,
                                     common::TextFile::Mode::kWrite);
  for (const std::string& entry : entries) {
    if (entry.size() >= kMinSavedEntryLength) {
      common::PrintText(*file, entry, common::AfterItem::kEndLine);
    }
  }
  return file->CloseUncommitted();
}

}  // namespace logtally
