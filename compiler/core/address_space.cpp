#include "core/address_space.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The size of the process's address space in bytes (the first field of
// /proc/self/statm, in pages), or 0 when it cannot be read.
std::size_t AddressSpaceInUse() {
  const int file = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  char text[64];
  const ssize_t length = read(file, text, sizeof text - 1);
  close(file);
  if (length <= 0) return 0;
  std::size_t pages = 0;
  for (ssize_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    pages = pages * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

bool AddressSpaceLimited() {
  rlimit limit{};
  return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

std::size_t FreeAddressSpace() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  // Unreadable, the size in use counts as none: the shares are then taken of the limit.
  const std::size_t inUse = AddressSpaceInUse();
  return limit.rlim_cur > inUse ? static_cast<std::size_t>(limit.rlim_cur - inUse) : 0;
}

std::size_t ReservationWithin(std::size_t wanted, std::size_t share) {
  const std::size_t free = FreeAddressSpace();
  if (free == SIZE_MAX) return wanted;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t most = free / share;
  return (wanted < most ? wanted : most) / page * page;
}
