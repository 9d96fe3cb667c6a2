#include "RealTimeProbe.h"

#include <pthread.h>

namespace
{
thread_local bool probing = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;
} // namespace

// glibc's own entry point behind pthread_mutex_lock, bound by version so that no lookup (which could
// itself lock) is needed.
extern "C" int vessaRealMutexLock(pthread_mutex_t*);
__asm__(".symver vessaRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);

    void* malloc(std::size_t size)
    {
        if (probing)
            ++allocationCount;
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size)
    {
        if (probing)
            ++allocationCount;
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, std::size_t size)
    {
        if (probing)
            ++allocationCount;
        return __libc_realloc(pointer, size);
    }

    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        if (probing)
            ++lockCount;
        return vessaRealMutexLock(mutex);
    }
}

RealTimeProbe::RealTimeProbe()
{
    allocationCount = 0;
    lockCount = 0;
    probing = true;
}

RealTimeProbe::~RealTimeProbe()
{
    probing = false;
}

std::size_t RealTimeProbe::allocations() const
{
    return allocationCount;
}

std::size_t RealTimeProbe::locks() const
{
    return lockCount;
}
