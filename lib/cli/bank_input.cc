/*
 * Turns a bank file's bytes into a BankImage, either read from disk or taken from a BankFile
 * already held. A file only shown is opened like other tool input; one to be rewritten is opened
 * here, so that a missing file can count as empty.
 */
#include "cli/bank_input.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <span>
#include <string_view>

#include "base/failure.h"
#include "base/message_text.h"
#include "cli/tool.h"
#include "files/trusted_link.h"

namespace common {
BankImage ReadBankFile(const ToolFile& file, BankFileUse use) {
  const std::string name = MessageName(file.name);
  if (use == BankFileUse::kShown) {
    const InputFile input(OpenToolInput(file), file.name);
    return ImageOfBytes(name, input.ReadToEnd());
  }
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that the type check
  // below is reached.
  const int fd = OpenThroughTrustedLinks(file.path, O_RDONLY | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return ImageOfBytes(name, "");
  const InputFile input(fd, file.name);
  struct stat status {};
  if (fstat(fd, &status) != 0) input.Fail(errno);
  // A FIFO or a device is no bank file, and is not waited for.
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    // Directories pass the check, so that reading them gives the system's own reason.
    throw Failure(name + ": not a regular file");
  }
  return ImageOfBytes(name, input.ReadToEnd());
}

BankImage ImageBeforeRewrite(const BankFile& file, const std::string& name) {
  const std::span<const uint8_t> bytes = file.old_contents();
  if (bytes.size() > kWholeFileLimit) {
    throw Failure(MessageName(name) + ": larger than " + kWholeFileLimitText);
  }
  return ImageOfBytes(
      MessageName(name),
      std::string_view(reinterpret_cast<const char*>(bytes.data()),
                       bytes.size()));
}

}  // namespace common
