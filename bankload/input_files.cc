#include "bankload/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bankload/options.h"
#include "common/message_text.h"
#include "common/system_calls.h"
#include "common/tool.h"

namespace bankload {

std::string ReadCsvFile(const std::string& name, const std::string& shown) {
  const int fd = name == kStandardInputName
                     ? STDIN_FILENO
                     : common::OpenRetrying(name, O_RDONLY);
  return common::InputFile(fd, shown).ReadToEnd();
}

common::BankImage ReadBankFileIfAny(const std::string& path,
                                    const std::string& shown) {
  const int fd = common::OpenRetrying(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return common::ImageOfBytes(shown, "");
  const common::InputFile file(fd, shown);
  struct stat status {};
  if (fstat(fd, &status) != 0) file.Fail(errno);
  // A FIFO or a device is no bank file, and is not waited for.
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    throw common::Failure(common::MessageName(shown) + ": not a regular file");
  }
  return common::ImageOfBytes(shown, file.ReadToEnd());
}

}  // namespace bankload
