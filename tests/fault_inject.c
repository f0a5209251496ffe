/* A fault at the k-th system call of a run, for the crash tests.

   Loaded with LD_PRELOAD.  FAULT_CALLS names the calls that are counted
   ("write", "fsync", "rename", ... separated by commas, or "any" for every
   call below); the FAULT_AT-th counted call (from 1) fails with EIO
   (FAULT_ACTION=fail) or kills the process with SIGKILL (FAULT_ACTION=kill)
   before it is made.  FAULT_AT=0 injects nothing; FAULT_COUNT_FILE then
   receives the number of counted calls of the run, so that a test knows
   every k there is. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long counted_calls;

static int Selected(const char *name) {
  const char *calls = getenv("FAULT_CALLS");
  if (calls == NULL) return 0;
  if (strcmp(calls, "any") == 0) return 1;
  const size_t length = strlen(name);
  for (const char *p = calls; (p = strstr(p, name)) != NULL; p += length) {
    const int starts = p == calls || p[-1] == ',';
    const int ends = p[length] == '\0' || p[length] == ',';
    if (starts && ends) return 1;
  }
  return 0;
}

/* True when this call is to fail; kills the process when that is asked. */
static int Strike(const char *name) {
  if (!Selected(name)) return 0;
  ++counted_calls;
  const char *at = getenv("FAULT_AT");
  if (at == NULL || atol(at) != counted_calls) return 0;
  const char *action = getenv("FAULT_ACTION");
  if (action != NULL && strcmp(action, "kill") == 0) raise(SIGKILL);
  errno = EIO;
  return 1;
}

__attribute__((destructor)) static void ReportCount(void) {
  const char *path = getenv("FAULT_COUNT_FILE");
  if (path == NULL) return;
  FILE *out = fopen(path, "w");
  if (out == NULL) return;
  fprintf(out, "%ld\n", counted_calls);
  fclose(out);
}

/* The C library's own function of that name (through an integer, as ISO C
   has no conversion of an object pointer to a function pointer). */
#define NEXT(name) ((__typeof__(&name))(uintptr_t)dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void *data, size_t size) {
  if (Strike("write")) return -1;
  return NEXT(write)(fd, data, size);
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset) {
  if (Strike("write")) return -1;
  return NEXT(pwrite)(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void *data, size_t size, off_t offset) {
  if (Strike("write")) return -1;
  return NEXT(pwrite64)(fd, data, size, offset);
}

int fsync(int fd) {
  if (Strike("fsync")) return -1;
  return NEXT(fsync)(fd);
}

int rename(const char *from, const char *to) {
  if (Strike("rename")) return -1;
  return NEXT(rename)(from, to);
}

int unlink(const char *path) {
  if (Strike("unlink")) return -1;
  return NEXT(unlink)(path);
}

int close(int fd) {
  if (Strike("close")) return -1;
  return NEXT(close)(fd);
}

int fchmod(int fd, mode_t mode) {
  if (Strike("fchmod")) return -1;
  return NEXT(fchmod)(fd, mode);
}

int flock(int fd, int operation) {
  if (Strike("flock")) return -1;
  return NEXT(flock)(fd, operation);
}

int open(const char *path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (mode_t)va_arg(args, int);
  va_end(args);
  if (Strike("open")) return -1;
  return NEXT(open)(path, flags, mode);
}

int open64(const char *path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (mode_t)va_arg(args, int);
  va_end(args);
  if (Strike("open")) return -1;
  return NEXT(open64)(path, flags, mode);
}

ssize_t read(int fd, void *data, size_t size) {
  if (Strike("read")) return -1;
  return NEXT(read)(fd, data, size);
}

ssize_t pread(int fd, void *data, size_t size, off_t offset) {
  if (Strike("read")) return -1;
  return NEXT(pread)(fd, data, size, offset);
}

ssize_t pread64(int fd, void *data, size_t size, off_t offset) {
  if (Strike("read")) return -1;
  return NEXT(pread64)(fd, data, size, offset);
}
