/*
 * Reads the CSV and the present bank file whole into memory, the bank file only after a look at
 * what kind of file it is.
 */
#include "bankload/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/message_text.h"
#include "cli/tool.h"
#include "files/trusted_link.h"

namespace bankload {

std::string ReadCsvFile(const CsvInput& csv) {
  const int fd =
      csv.standard_input ? STDIN_FILENO : common::OpenToolInput(csv.file);
  return common::InputFile(fd, csv.file.name).ReadToEnd();
}

common::BankImage ReadBankFileIfAny(const common::ToolFile& bank_file) {
  // O_NONBLOCK lets the open of a FIFO return at once, so that the type check below can refuse it.
  const int fd =
      common::OpenThroughTrustedLinks(bank_file.path, O_RDONLY | O_NONBLOCK);
  // Only a missing file counts as empty; any other failed open goes on to InputFile with the
  // negative descriptor.
  if (fd < 0 && errno == ENOENT) {
    return common::ImageOfBytes(bank_file.name, "");
  }
  const common::InputFile file(fd, bank_file.name);
  struct stat status {};
  if (fstat(fd, &status) != 0) file.Fail(errno);
  // A FIFO or a device is no bank file, and is not waited for.
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    throw common::Failure(common::MessageName(bank_file.name) +
                          ": not a regular file");
  }
  return common::ImageOfBytes(bank_file.name, file.ReadToEnd());
}

}  // namespace bankload
