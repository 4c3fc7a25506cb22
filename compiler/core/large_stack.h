// A stack large enough for the deepest lines the statement parser reads and
// the deepest walks of nested macro calls. The parser recurses once per level
// of nesting it tries, up to its hard limits, which takes more stack than a
// process's main thread is given (about 12 KB a level in the sanitizer build).
#pragma once

#include <cstddef>
#include <exception>
#include <functional>

// The stack that RunOnLargeStack runs its body on. The memory is reserved,
// not used: pages are taken only as the stack grows into them.
constexpr std::size_t kLargeStackBytes = std::size_t{512} << 20;

// Under an address-space limit (ulimit -v) every reserved byte counts against
// the limit, used or not, so the large stack is then only as large as the
// parser's hard limits and the deepest walks take in full
// (parser/grammar/grammar.cpp checks that it holds them), or half the room
// left where that is less. Frames are several times larger under
// AddressSanitizer and without optimisation.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
#define KELBOX_LARGE_STACK_FRAMES_GROWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELBOX_LARGE_STACK_FRAMES_GROWN 1
#endif
#endif
#ifdef KELBOX_LARGE_STACK_FRAMES_GROWN
constexpr std::size_t kLimitedLargeStackBytes = std::size_t{64} << 20;
#undef KELBOX_LARGE_STACK_FRAMES_GROWN
#else
constexpr std::size_t kLimitedLargeStackBytes = std::size_t{16} << 20;
#endif

// Runs `body` on the large stack, on the calling thread, and returns when it
// is done; an exception it throws is thrown here again. The body gets the
// larger of the stack the caller has left and the one that can be reserved:
// where the caller's own stack has kLargeStackBytes left (on the large stack
// already, or a main thread whose stack limit, ulimit -s, is that large) it
// runs at once; otherwise the thread switches to the large stack, reserved
// once per process, and back. Under an address-space limit the stack is the
// smaller one above, and the main thread's own stack counts only as far as it
// is mapped already: growing it takes address space that the heap may have
// taken by then. Where no stack can be reserved, the body runs on the
// caller's stack. What the body got, UsableStackBytes tells. One thread of a
// process uses it at a time.
void RunOnLargeStack(const std::function<void()>& body);

// The bytes of stack left below the caller on the stack it runs on, less a
// reserve for the library calls, signal handlers and sanitizer reports that
// may run at the deepest point. The depth limits that keep recursion safe
// follow it.
std::size_t UsableStackBytes();

// Thrown where the stack left to a parse holds less than its hard limits
// and the walk of its tree take, and a limit lowered to that stack refused
// something that the full limit would not have
// (parser/grammar/grammar.cpp): the line has no answer that does not depend
// on the stack, and the run ends with status 21, saying that the stack ran
// out.
class CStackExhausted : public std::exception {
 public:
  const char* what() const noexcept override { return "stack exhausted"; }
};
