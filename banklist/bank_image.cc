#include "banklist/bank_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "banklist/failure.h"
#include "common/system_calls.h"

namespace banklist {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr uint64_t kRecordsInBanks =
    static_cast<uint64_t>(common::kBanks) * common::kChannelsPerBank;

[[noreturn]] void FailWithErrno(const std::string& name, int error_number) {
  throw Failure(name + ": " + std::strerror(error_number));
}

// Closes the descriptor on every way out.
class ReadDescriptor {
 public:
  explicit ReadDescriptor(int fd) : fd_(fd) {}
  ~ReadDescriptor() { close(fd_); }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

BankImage ReadBankImage(const std::string& name) {
  const std::string path = common::FindBankFile(name);
  const int fd = common::OpenRetrying(path, O_RDONLY);
  if (fd < 0) FailWithErrno(name, errno);
  const ReadDescriptor file(fd);
  std::string bytes;
  for (;;) {
    const std::size_t held = bytes.size();
    bytes.resize(held + kReadChunk);
    const ssize_t got =
        common::ReadSome(file.fd(), bytes.data() + held, kReadChunk);
    if (got < 0) FailWithErrno(name, errno);
    bytes.resize(held + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  return ImageOfBytes(name, bytes);
}

std::optional<std::string> SizeWarning(const BankImage& image) {
  const std::string size = std::to_string(image.size) + " bytes";
  if (image.size % common::kBankRecordLength != 0) {
    return image.name + ": size " + size +
           " is not a whole number of 40-byte records; the last " +
           std::to_string(image.size % common::kBankRecordLength) +
           " bytes are not listed";
  }
  if (image.records.size() > kRecordsInBanks) {
    return image.name + ": size " + size + " is more than 16 banks (" +
           std::to_string(kRecordsInBanks * common::kBankRecordLength) +
           " bytes)";
  }
  return std::nullopt;
}

}  // namespace banklist
