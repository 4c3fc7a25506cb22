// The address space a process may still take under its limits (ulimit -v,
// RLIMIT_AS, and ulimit -d, RLIMIT_DATA). Without a limit Kelcomp reserves
// large ranges at start (the block pool, the heap's growth step, the large
// stack) whose pages are backed only when touched. Under a limit every mapped
// byte counts, touched or not (the limit on data counts the heap and every
// private writable mapping; the one on address space everything, main-stack
// growth included), so the run reserves only what the compile is likely to
// need and leaves the rest to the heap.
#pragma once

#include <cstddef>

// Whether the process runs under an address-space limit (which the main
// stack's growth counts against).
bool AddressSpaceLimited();

// Whether it runs under a limit on address space or on data (which the
// reservations count against).
bool MappingsLimited();

// Bytes that mappings may still take under those limits, or SIZE_MAX without
// one. Allocates nothing: operator new calls it.
std::size_t FreeAddressSpace();

// `wanted`, or at most a `share`-th of the address space left, whichever is
// smaller, rounded down to whole pages.
std::size_t ReservationWithin(std::size_t wanted, std::size_t share);
