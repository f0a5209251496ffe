/*
 * Throws system errors on files as RunErrors and turns a caught RunError into the single message
 * that a tool prints.
 */
#include "base/failure.h"

#include <cstring>

#include "base/message_text.h"

namespace common {

void FailOnFile(const std::string& name, int error_number,
                const common::SourceLocation& where) {
  throw RunError::InSystemWords(error_number, name, where);
}

std::string ToolText(const RunError& error, std::string_view written,
                     std::string (*given_name)(const std::string& file)) {
  std::string files;
  for (const std::string& file : error.files()) {
    files += (files.empty() ? "" : " and ") +
             MessageName(given_name != nullptr ? given_name(file) : file);
  }
  if (files.empty()) return error.what();
  // `written` plays no part in this form; it goes only in front of the kind's fixed message below.
  if (error.in_system_words()) {
    return files + ": " + std::strerror(error.error_number());
  }
  return files + std::string(written) + ": " + error.what();
}

}  // namespace common
