#pragma once

#include "AllocationCounter.h"

#include <cstddef>

/** Counts, on the calling thread while it is alive, every heap allocation (as AllocationCounter does:
    JUCE's buffers and arrays allocate through malloc, not operator new) and every mutex lock taken
    through pthread_mutex_lock (std::mutex and juce::CriticalSection both end there). */
class RealTimeProbe final
{
public:
    RealTimeProbe();
    ~RealTimeProbe();
    std::size_t allocations() const;
    std::size_t locks() const;

private:
    AllocationCounter allocationCounter;
};
