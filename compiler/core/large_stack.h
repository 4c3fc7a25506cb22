// A stack large enough for the deepest lines the statement parser reads and
// the deepest walks of nested macro calls. The parser recurses once per level
// of nesting it tries, up to its hard limits, which takes more stack than a
// process's main thread is given (about 12 KB a level in the sanitizer build).
#pragma once

#include <cstddef>
#include <functional>

// The stack of the thread that RunOnLargeStack runs its body on. The memory
// is reserved, not used: pages are taken only as the stack grows into them.
constexpr std::size_t kLargeStackBytes = std::size_t{512} << 20;

// Runs `body` on a stack of kLargeStackBytes and returns when it is done; an
// exception it throws is thrown here again. On such a stack already, runs it
// at once; otherwise on a worker thread, one per process, that runs one body
// at a time while the caller waits. The program's own state is shared as
// always: only the stack is another.
void RunOnLargeStack(const std::function<void()>& body);
