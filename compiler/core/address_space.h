// The address space a process may still take under its limit (ulimit -v,
// RLIMIT_AS). Kelcomp reserves large ranges at start (the block pool, the
// heap's growth step, the large stack) whose pages are backed only when
// touched; under a limit each reservation takes a share of what is left, so
// that the compile still has room to run.
#pragma once

#include <cstddef>

// Bytes of address space left under the limit, or SIZE_MAX without one.
// Allocates nothing: operator new calls it.
std::size_t FreeAddressSpace();

// `wanted`, or at most a `share`-th of the address space left, whichever is
// smaller, rounded down to whole pages.
std::size_t ReservationWithin(std::size_t wanted, std::size_t share);
