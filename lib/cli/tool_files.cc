/*
 * Finds, opens and compares the files named on a command line. FindToolFile resolves an argument
 * once and notes which name led to the path; the system calls then use the path and the messages
 * the name, with GivenName leading back from one to the other. CheckOutputsAreNotInputs compares
 * files by Identity, not by spelling.
 */
#include "cli/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>

#include "base/message_text.h"
#include "base/system_calls.h"
#include "cli/tool.h"
#include "files/file_name.h"
#include "files/trusted_link.h"

namespace common {
namespace {

// What makes a file the same file: its device and inode, and for a name
// where nothing is, that name in its folder.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  // Empty for a file that exists. It keeps a new file apart from its own folder, whose device and
  // inode it carries.
  std::string missing_name;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(const std::string& path) {
  struct stat status {};
  // stat follows links; lstat then catches a link to nothing, which is identified by its own
  // inode.
  if (stat(path.c_str(), &status) == 0 || lstat(path.c_str(), &status) == 0) {
    return Identity{status.st_dev, status.st_ino, {}};
  }
  // errno is lstat's here. ENOENT also comes from a missing folder, which the stat of the folder
  // tells apart.
  if (errno != ENOENT || stat(FolderOf(path).c_str(), &status) != 0) {
    return std::nullopt;  // the open says why
  }
  const std::size_t slash = path.rfind('/');
  return Identity{status.st_dev, status.st_ino,
                  slash == std::string::npos ? path : path.substr(slash + 1)};
}

// The files found by this run: the name each path was found from.
std::map<std::string, std::string>& FoundNames() {
  static std::map<std::string, std::string> names;
  return names;
}

}  // namespace

ToolFile FindToolFile(const std::string& argument) {
  ToolFile file{argument, ResolvePath(argument)};
  FoundNames().try_emplace(file.path, file.name);
  return file;
}

std::string GivenName(const std::string& path) {
  const auto found = FoundNames().find(path);
  return found != FoundNames().end() ? found->second : path;
}

void ForgetFoundToolFiles() { FoundNames().clear(); }

int OpenToolInput(const ToolFile& file) {
  const auto fail = [&file](int error) { FailOnFile(file.name, error); };
  const int fd = OpenThroughTrustedLinks(file.path, O_RDONLY | O_NOCTTY);
  if (fd < 0) fail(errno);
  struct stat status {};
  // A folder can be opened read-only, so it is refused here, by a look at the very file that was
  // opened.
  const int error = fstat(fd, &status) != 0   ? errno
                    : S_ISDIR(status.st_mode) ? EISDIR
                                              : 0;
  if (error != 0) {
    // Closed first because fail throws; `error` was saved before close could change errno.
    close(fd);
    fail(error);
  }
  return fd;
}

void CheckOutputsAreNotInputs(const std::vector<ToolFile>& outputs,
                              const std::vector<ToolFile>& inputs) {
  std::vector<std::pair<const ToolFile*, Identity>> seen_outputs;
  std::vector<std::pair<const ToolFile*, Identity>> seen_inputs;
  for (const ToolFile& input : inputs) {
    // An input without an identity is passed over, as opening it will report the reason.
    if (auto identity = IdentityOf(input.path)) {
      seen_inputs.emplace_back(&input, std::move(*identity));
    }
  }
  for (const ToolFile& output : outputs) {
    const std::optional<Identity> identity = IdentityOf(output.path);
    if (!identity) continue;
    for (const auto& [input, input_identity] : seen_inputs) {
      if (input_identity == *identity) {
        throw Failure("output " + MessageName(output.name) +
                      " is the same file as input " + MessageName(input->name));
      }
    }
    for (const auto& [earlier, earlier_identity] : seen_outputs) {
      if (earlier_identity == *identity) {
        throw Failure("output " + MessageName(output.name) +
                      " is the same file as output " +
                      MessageName(earlier->name));
      }
    }
    // Added only after the comparisons, so that an output never matches itself.
    seen_outputs.emplace_back(&output, *identity);
  }
}

}  // namespace common
