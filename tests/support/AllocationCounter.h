#pragma once

#include <cstddef>

/** Counts the heap allocations made on the calling thread while it is alive: the malloc family
    (malloc, calloc, realloc, posix_memalign, aligned_alloc, memalign, valloc), which STK's and JUCE's
    buffers use, and operator new, which ends there too. Counters may nest. */
class AllocationCounter final
{
public:
    AllocationCounter();
    std::size_t count() const;

private:
    std::size_t start;
};
