// For tests: running an operation where files may not grow past a limit, as
// on a full disk.
#ifndef TESTING_FILE_SIZE_LIMIT_H_
#define TESTING_FILE_SIZE_LIMIT_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "base/run_error.h"

namespace common {

// Runs `operation` in a child process whose files may not grow beyond
// `limit` bytes (SIGXFSZ ignored, so such a write fails with EFBIG).
// Returns 0 when it ended normally, 1 after "Disk full", 2 after another
// error and -1 when the child did not exit.
inline int RunWithFileSizeLimit(rlim_t limit,
                                const std::function<void()>& operation) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    int status = 0;
    try {
      operation();
    } catch (const RunError& error) {
      status = error.kind() == ErrorKind::kDiskFull ? 1 : 2;
    }
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace common

#endif  // TESTING_FILE_SIZE_LIMIT_H_
