#include "logtally/exclusion_list.h"

#include <algorithm>

#include "common/output_target.h"
#include "common/text_file.h"
#include "common/text_utils.h"

namespace logtally {
namespace {

// Only blanks, or nothing, are left before the end of the data: a list
// that ends with blanks has simply ended.
bool OnlyBlanksLeft(common::TextFile& file) {
  file.SkipSpaces();
  return file.AtEnd();
}

}  // namespace

bool ExclusionList::Load() {
  // A list that is there but cannot be read ends the run: taken as
  // absent, it would be overwritten by the save with only the new entries.
  auto file = common::TextFile::OpenIfExists(kExclusionFileName);
  if (file == nullptr) return false;
  while (!OnlyBlanksLeft(*file)) {
    std::string item = file->ReadItem();
    if (item.size() >= kMinLoadedEntryLength) {
      entries_.push_back(std::move(item));
    }
  }
  file->Close();
  return true;
}

bool ExclusionList::IsExcluded(std::string_view frequency_field) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [frequency_field](const std::string& entry) {
                       return frequency_field.find(entry) !=
                              std::string_view::npos;
                     });
}

void ExclusionList::AddThrownAwayFrequency(std::string_view frequency_field) {
  std::string text =
      common::TrimText(frequency_field, common::kTrimLeft | common::kTrimRight);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (std::find(entries_.begin(), entries_.end(), text) != entries_.end()) {
    return;
  }
  if (entries_.size() >= kMaxExclusionEntries) return;
  entries_.push_back(std::move(text));
}

void ExclusionList::Save() const {
  auto file = common::TextFile::Open(kExclusionFileName,
                                     common::TextFile::Mode::kWrite);
  for (const std::string& entry : entries_) {
    if (entry.size() >= kMinSavedEntryLength) {
      common::PrintText(*file, entry, common::AfterItem::kEndLine);
    }
  }
  file->Close();
}

}  // namespace logtally
