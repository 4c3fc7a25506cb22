// The address space a process may still take under its limit (ulimit -v,
// RLIMIT_AS). Without a limit Kelcomp reserves large ranges at start (the
// block pool, the heap's growth step, the large stack) whose pages are backed
// only when touched. Under a limit every mapped byte counts, touched or not,
// main-stack growth included, so the run reserves only what the compile is
// likely to need and leaves the rest to the heap.
#pragma once

#include <cstddef>

// Whether the process runs under an address-space limit.
bool AddressSpaceLimited();

// Bytes of address space left under the limit, or SIZE_MAX without one.
// Allocates nothing: operator new calls it.
std::size_t FreeAddressSpace();

// `wanted`, or at most a `share`-th of the address space left, whichever is
// smaller, rounded down to whole pages.
std::size_t ReservationWithin(std::size_t wanted, std::size_t share);
