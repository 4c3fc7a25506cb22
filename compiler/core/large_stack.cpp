#include "core/large_stack.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>

#include "core/address_space.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELBOX_STACK_SWITCH_ANNOTATED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELBOX_STACK_SWITCH_ANNOTATED 1
#endif
#endif
#ifdef KELBOX_STACK_SWITCH_ANNOTATED
// AddressSanitizer keeps the bounds of the stack in use: it is told of each
// switch, or it takes the large stack for a corrupt one.
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Kept free below the usable stack (UsableStackBytes): the library calls at
// the deepest point take a few KB, a sanitizer's report far more.
#ifdef KELBOX_STACK_SWITCH_ANNOTATED
constexpr std::size_t kStackReserve = std::size_t{256} << 10;
#else
constexpr std::size_t kStackReserve = std::size_t{64} << 10;
#endif
// Under a memory limit (ulimit -v or -d) the large stack takes at most this share of
// the room left (kLimitedLargeStackBytes); no large stack is made below
// kSmallestLargeStack.
constexpr std::size_t kStackShareOfFreeSpace = 2;
constexpr std::size_t kSmallestLargeStack = std::size_t{256} << 10;

std::uintptr_t FrameAddress() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

// The lowest address of the calling thread's own stack (its guard excluded
// where the thread library reports one), or 0 when it cannot be told.
// Asked once per thread: for the main thread it reads /proc/self/maps.
std::uintptr_t ThreadStackLowest() {
  thread_local std::uintptr_t lowest = 0;
  thread_local bool known = false;
  if (!known) {
    known = true;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      void* address = nullptr;
      std::size_t size = 0;
      std::size_t guard = 0;
      if (pthread_attr_getstack(&attributes, &address, &size) == 0) {
        pthread_attr_getguardsize(&attributes, &guard);
        lowest = reinterpret_cast<std::uintptr_t>(address) + guard;
      }
      pthread_attr_destroy(&attributes);
    }
  }
  return lowest;
}

// Reads a hexadecimal number at `at`, up to the first other character.
std::uintptr_t ReadHex(const char*& at, const char* end) {
  std::uintptr_t value = 0;
  for (; at < end; ++at) {
    const char c = *at;
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) break;
    value = value * 16 + static_cast<std::uintptr_t>(digit);
  }
  return value;
}

// The lowest address of the mapping that holds `address` (/proc/self/maps:
// one line per mapping, "start-end ..."), or 0 when it cannot be told.
std::uintptr_t MappingLowest(std::uintptr_t address) {
  const int file = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  // Not on the stack: this is read before the switch to the large stack,
  // where a stack limit of a few pages leaves no room for it.
  thread_local char text[4096];
  std::size_t held = 0;
  std::uintptr_t lowest = 0;
  for (;;) {
    const ssize_t got = read(file, text + held, sizeof text - held);
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
    const char* line = text;
    const char* const end = text + held;
    for (const char* stop; (stop = std::find(line, end, '\n')) != end; line = stop + 1) {
      const char* at = line;
      const std::uintptr_t start = ReadHex(at, stop);
      if (at == stop || *at != '-') continue;
      ++at;
      if (start <= address && address < ReadHex(at, stop)) lowest = start;
    }
    held = static_cast<std::size_t>(end - line);
    std::copy(line, end, text);
    if (lowest != 0 || held == sizeof text) break;
  }
  close(file);
  return lowest;
}

// The lowest address of the calling thread's stack that counts: under an
// address-space limit only what is mapped already (asked once per thread;
// the stack never gives back what it maps).
std::uintptr_t CountedStackLowest() {
  if (!AddressSpaceLimited()) return ThreadStackLowest();
  thread_local std::uintptr_t lowest = 0;
  thread_local bool known = false;
  if (!known) {
    known = true;
    lowest = std::max(ThreadStackLowest(), MappingLowest(FrameAddress()));
  }
  return lowest;
}

// The large stack of the process: a mapping with a guard page below it,
// reserved at the first switch and kept (a child process after fork has its
// own copy).
struct SLargeStack {
  char* base = nullptr;   // the lowest usable byte, above the guard page
  std::size_t size = 0;   // usable bytes
  bool tried = false;
};

SLargeStack gStack;
// Set while a body runs on the large stack.
bool gOnLargeStack = false;

void ReserveLargeStack() {
  gStack.tried = true;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t wanted = MappingsLimited()
                                 ? ReservationWithin(kLimitedLargeStackBytes, kStackShareOfFreeSpace)
                                 : kLargeStackBytes;
  for (std::size_t size = wanted; size >= kSmallestLargeStack; size = size / 2 / page * page) {
    void* mapping = mmap(nullptr, size + page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) continue;
    mprotect(mapping, page, PROT_NONE);
    gStack.base = static_cast<char*>(mapping) + page;
    gStack.size = size;
    return;
  }
}

// What a switch hands to the large stack and back.
struct SSwitch {
  const std::function<void()>* body = nullptr;
  std::exception_ptr thrown;
  ucontext_t caller;
  ucontext_t large;
#ifdef KELBOX_STACK_SWITCH_ANNOTATED
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;
#endif
};

SSwitch* gSwitch = nullptr;

// The first function on the large stack: runs the body and returns to the
// caller's context (uc_link).
void LargeStackEntry() {
  SSwitch& handOver = *gSwitch;
#ifdef KELBOX_STACK_SWITCH_ANNOTATED
  __sanitizer_finish_switch_fiber(nullptr, &handOver.callerBottom, &handOver.callerSize);
#endif
  gOnLargeStack = true;
  try {
    (*handOver.body)();
  } catch (...) {
    handOver.thrown = std::current_exception();
  }
  gOnLargeStack = false;
#ifdef KELBOX_STACK_SWITCH_ANNOTATED
  // The body's frames are gone: the large stack is left for good.
  __sanitizer_start_switch_fiber(nullptr, handOver.callerBottom, handOver.callerSize);
#endif
}

std::size_t RoomBelow(std::uintptr_t frame, std::uintptr_t lowest) {
  if (lowest == 0 || frame <= lowest + kStackReserve) return 0;
  return frame - lowest - kStackReserve;
}

}  // namespace

std::size_t UsableStackBytes() {
  const std::uintptr_t frame = FrameAddress();
  if (gOnLargeStack) return RoomBelow(frame, reinterpret_cast<std::uintptr_t>(gStack.base));
  return RoomBelow(frame, CountedStackLowest());
}

void RunOnLargeStack(const std::function<void()>& body) {
  if (gOnLargeStack) {
    body();
    return;
  }
  const std::size_t own = UsableStackBytes();
  if (own >= kLargeStackBytes - kStackReserve) {
    body();
    return;
  }
  if (!gStack.tried) ReserveLargeStack();
  if (gStack.size <= own + kStackReserve) {
    body();
    return;
  }
  // Not on the caller's stack, which a stack limit of a few pages leaves
  // little room on: one thread uses the large stack at a time.
  static SSwitch handOver;
  handOver.body = &body;
  handOver.thrown = nullptr;
  if (getcontext(&handOver.large) != 0) {
    body();
    return;
  }
  handOver.large.uc_stack.ss_sp = gStack.base;
  handOver.large.uc_stack.ss_size = gStack.size;
  handOver.large.uc_link = &handOver.caller;
  makecontext(&handOver.large, &LargeStackEntry, 0);
  gSwitch = &handOver;
#ifdef KELBOX_STACK_SWITCH_ANNOTATED
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, gStack.base, gStack.size);
#endif
  swapcontext(&handOver.caller, &handOver.large);
#ifdef KELBOX_STACK_SWITCH_ANNOTATED
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
  gSwitch = nullptr;
  std::exception_ptr thrown = handOver.thrown;
  handOver.thrown = nullptr;
  if (thrown) std::rethrow_exception(thrown);
}
