#include "core/address_space.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Fields 1 (the size of the address space) and 6 (data and stack) of
// /proc/self/statm in bytes, each 0 when it cannot be read.
struct SSpaceInUse {
  std::size_t total = 0;
  std::size_t data = 0;
};

SSpaceInUse SpaceInUse() {
  SSpaceInUse inUse;
  const int file = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (file < 0) return inUse;
  char text[128];
  const ssize_t length = read(file, text, sizeof text - 1);
  close(file);
  if (length <= 0) return inUse;
  std::size_t fields[6] = {};
  int field = 0;
  for (ssize_t i = 0; i < length && field < 6; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      fields[field] = fields[field] * 10 + static_cast<std::size_t>(text[i] - '0');
    } else if (text[i] == ' ') {
      ++field;
    } else {
      break;
    }
  }
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  inUse.total = fields[0] * page;
  inUse.data = fields[5] * page;
  return inUse;
}

bool Limited(int resource, rlimit& limit) {
  return getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// What is left of `limit` with `inUse` taken.
std::size_t Left(const rlimit& limit, std::size_t inUse) {
  return limit.rlim_cur > inUse ? static_cast<std::size_t>(limit.rlim_cur - inUse) : 0;
}

}  // namespace

bool AddressSpaceLimited() {
  rlimit limit{};
  return Limited(RLIMIT_AS, limit);
}

bool MappingsLimited() {
  rlimit limit{};
  return Limited(RLIMIT_AS, limit) || Limited(RLIMIT_DATA, limit);
}

std::size_t FreeAddressSpace() {
  rlimit space{};
  rlimit data{};
  const bool spaceLimited = Limited(RLIMIT_AS, space);
  const bool dataLimited = Limited(RLIMIT_DATA, data);
  if (!spaceLimited && !dataLimited) return SIZE_MAX;
  // Unreadable, the size in use counts as none: the shares are then taken of the limit.
  const SSpaceInUse inUse = SpaceInUse();
  std::size_t free = SIZE_MAX;
  if (spaceLimited) free = Left(space, inUse.total);
  // The data count holds the main stack too: a little less is left than the
  // limit allows.
  if (dataLimited && Left(data, inUse.data) < free) free = Left(data, inUse.data);
  return free;
}

std::size_t ReservationWithin(std::size_t wanted, std::size_t share) {
  const std::size_t free = FreeAddressSpace();
  if (free == SIZE_MAX) return wanted;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t most = free / share;
  return (wanted < most ? wanted : most) / page * page;
}
