// A stack large enough for the deepest lines the statement parser reads and
// the deepest walks of nested macro calls. The parser recurses once per level
// of nesting it tries, up to its hard limits, which takes more stack than a
// process's main thread is given (about 12 KB a level in the sanitizer build).
#pragma once

#include <cstddef>
#include <functional>

// The stack that RunOnLargeStack runs its body on. The memory is reserved,
// not used: pages are taken only as the stack grows into them.
constexpr std::size_t kLargeStackBytes = std::size_t{512} << 20;

// Runs `body` on a stack of kLargeStackBytes, on the calling thread, and
// returns when it is done; an exception it throws is thrown here again.
// Where the caller's own stack has that much room left (on the large stack
// already, or a main thread whose stack limit, ulimit -s, is that large) it
// runs at once; otherwise the thread switches to the large stack, reserved
// once per process, and back. Under an address-space limit (ulimit -v) the
// large stack is smaller, a share of the room left; where none can be had,
// the body runs on the caller's stack. What the body got, UsableStackBytes
// tells. One thread of a process uses it at a time.
void RunOnLargeStack(const std::function<void()>& body);

// The bytes of stack left below the caller on the stack it runs on, less a
// reserve for the library calls, signal handlers and sanitizer reports that
// may run at the deepest point. The depth limits that keep recursion safe
// follow it.
std::size_t UsableStackBytes();
