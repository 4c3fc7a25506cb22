// Preloaded into kelnet by the tests (LD_PRELOAD), it changes some file calls
// as the environment asks, to show what other file systems and slow disks do:
//
// KELNET_SHIM_FALLOCATE=unsupported  fallocate and posix_fallocate answer
//     EOPNOTSUPP when asked to reserve space, as on file systems that cannot
//     (ext2, ext3, ext4 files without extents, many network and FUSE file
//     systems); punching holes still works, as it does on ext2 and ext3
//     under the ext4 driver.
// KELNET_SHIM_FALLOCATE=partial  fallocate reserves page by page and stops at
//     the first page that does not fit, keeping the pages reserved before it,
//     as ext4 does.
// KELNET_SHIM_TMPFILE=unsupported  open with O_TMPFILE answers EOPNOTSUPP, as
//     on file systems that cannot make unnamed files.
// KELNET_SHIM_MEMORY=N  realloc of more than N bytes fails, as when memory
//     runs out; empty: no limit.
// KELNET_SHIM_SLOW=FILE  every write into FILE waits 100 ms after it is done;
//     the first one creates the file KELNET_SHIM_MARK names.
//
// Everything else goes to the next definition (the C library, or the
// sanitizer's interceptor in front of it).
// The shim defines open itself, which the fortified headers define inline.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr off_t kPage = 4096;

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool Setting(const char* name, const char* value) {
  const char* wanted = std::getenv(name);
  return wanted != nullptr && std::strcmp(wanted, value) == 0;
}

bool FallocateMode(const char* mode) { return Setting("KELNET_SHIM_FALLOCATE", mode); }

using OpenFunction = int (*)(const char*, int, ...);

int Open(const char* name, const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE && Setting("KELNET_SHIM_TMPFILE", "unsupported")) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return Next<OpenFunction>(name)(path, flags, mode);
}

using FallocateFunction = int (*)(int, int, off_t, off_t);

int Fallocate(const char* name, int fd, int mode, off_t offset, off_t length) {
  const FallocateFunction next = Next<FallocateFunction>(name);
  if ((mode & FALLOC_FL_PUNCH_HOLE) != 0) return next(fd, mode, offset, length);
  if (FallocateMode("unsupported")) {
    errno = EOPNOTSUPP;
    return -1;
  }
  if (!FallocateMode("partial")) return next(fd, mode, offset, length);
  for (off_t at = offset; at < offset + length; at += kPage) {
    if (next(fd, mode, at, at + kPage < offset + length ? kPage : offset + length - at) != 0) return -1;
  }
  return 0;
}

bool IsSlowFile(int fd) {
  const char* path = std::getenv("KELNET_SHIM_SLOW");
  struct stat slow;
  struct stat written;
  return path != nullptr && stat(path, &slow) == 0 && fstat(fd, &written) == 0 && slow.st_dev == written.st_dev &&
         slow.st_ino == written.st_ino;
}

void AfterWrite(int fd) {
  if (!IsSlowFile(fd)) return;
  if (const char* mark = std::getenv("KELNET_SHIM_MARK")) {
    const int marked = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (marked >= 0) close(marked);
  }
  timespec wait = {0, 100 * 1000 * 1000};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

template <typename Function, typename... Arguments>
ssize_t Write(const char* name, int fd, Arguments... arguments) {
  const ssize_t written = Next<Function>(name)(fd, arguments...);
  const int saved = errno;
  if (written > 0) AfterWrite(fd);
  errno = saved;
  return written;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list more;
  va_start(more, flags);
  const mode_t mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(more, mode_t) : 0;
  va_end(more);
  return Open("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list more;
  va_start(more, flags);
  const mode_t mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(more, mode_t) : 0;
  va_end(more);
  return Open("open64", path, flags, mode);
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
  return Fallocate("fallocate", fd, mode, offset, length);
}

int fallocate64(int fd, int mode, off_t offset, off_t length) {
  return Fallocate("fallocate64", fd, mode, offset, length);
}

int posix_fallocate(int fd, off_t offset, off_t length) {
  return FallocateMode("unsupported") ? EOPNOTSUPP
                                      : Next<int (*)(int, off_t, off_t)>("posix_fallocate")(fd, offset, length);
}

int posix_fallocate64(int fd, off_t offset, off_t length) {
  return FallocateMode("unsupported") ? EOPNOTSUPP
                                      : Next<int (*)(int, off_t, off_t)>("posix_fallocate64")(fd, offset, length);
}

void* realloc(void* block, size_t size) {
  const char* limit = std::getenv("KELNET_SHIM_MEMORY");
  if (limit != nullptr && *limit != '\0' && size > std::strtoull(limit, nullptr, 10)) {
    errno = ENOMEM;
    return nullptr;
  }
  return Next<void* (*)(void*, size_t)>("realloc")(block, size);
}

ssize_t write(int fd, const void* bytes, size_t length) {
  return Write<ssize_t (*)(int, const void*, size_t)>("write", fd, bytes, length);
}

ssize_t pwrite(int fd, const void* bytes, size_t length, off_t offset) {
  return Write<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite", fd, bytes, length, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t length, off_t offset) {
  return Write<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64", fd, bytes, length, offset);
}

}  // extern "C"
