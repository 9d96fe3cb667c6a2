#include "RealTimeProbe.h"

#include <pthread.h>

namespace
{
thread_local bool probing = false;
thread_local std::size_t lockCount = 0;
} // namespace

// glibc's own entry point behind pthread_mutex_lock, bound by version so that no lookup (which could
// itself lock) is needed.
extern "C" int vessaRealMutexLock(pthread_mutex_t*);
__asm__(".symver vessaRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

extern "C"
{
    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        if (probing)
            ++lockCount;
        return vessaRealMutexLock(mutex);
    }
}

RealTimeProbe::RealTimeProbe()
{
    lockCount = 0;
    probing = true;
}

RealTimeProbe::~RealTimeProbe()
{
    probing = false;
}

std::size_t RealTimeProbe::allocations() const
{
    return allocationCounter.count();
}

std::size_t RealTimeProbe::locks() const
{
    return lockCount;
}
