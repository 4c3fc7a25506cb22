// Heap set-up of the compile run.
#pragma once

// Program objects are allocated one by one and kept until the process ends,
// so the heap only grows. This makes the heap grow in large steps, never
// shrink, and asks the kernel to back it with huge pages where it offers
// them: a large configuration then takes a few hundred page faults instead
// of tens of thousands. Changes no result; does nothing under a sanitizer,
// whose allocator is not the C library's.
void PrepareProgramHeap();
