// KELCOMP_FOREIGN_ALLOCATOR is defined when the build runs under a sanitizer
// whose allocator must see every block: the compile run then leaves the C
// library's heap settings and operator new alone.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KELCOMP_FOREIGN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELCOMP_FOREIGN_ALLOCATOR 1
#endif
#endif
