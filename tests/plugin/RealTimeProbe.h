#pragma once

#include <cstddef>

/** Counts, on the calling thread while it is alive, every heap allocation made through malloc, calloc
    or realloc (JUCE's buffers and arrays allocate there, not through operator new) and every mutex
    lock taken through pthread_mutex_lock (std::mutex and juce::CriticalSection both end there). */
class RealTimeProbe final
{
public:
    RealTimeProbe();
    ~RealTimeProbe();
    std::size_t allocations() const;
    std::size_t locks() const;
};
