#include "AllocationCounter.h"

#include <dlfcn.h>

namespace
{
// Every allocation on this thread since it started; a counter reads the difference.
thread_local std::size_t allocations = 0;

void noteAllocation()
{
    ++allocations;
}

template <typename Function>
Function nextDefinition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define VESSA_ADDRESS_SANITIZER 1
#elif defined(__SANITIZE_THREAD__)
#define VESSA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESSA_ADDRESS_SANITIZER 1
#elif __has_feature(thread_sanitizer)
#define VESSA_THREAD_SANITIZER 1
#endif
#endif

#if defined(VESSA_ADDRESS_SANITIZER) || defined(VESSA_THREAD_SANITIZER)

// The sanitizer's runtime owns malloc and operator new, and runs these hooks for the allocations that its
// allocator makes.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));

namespace
{
void onAllocation(const volatile void*, std::size_t)
{
    noteAllocation();
}

void onRelease(const volatile void*)
{
}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease);
} // namespace

#else

// malloc, calloc and realloc are replaced here and passed on to glibc's own allocator, under the names
// glibc exports for that. operator new, STK's buffers and JUCE's heap blocks all end in one of these.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);

    void* malloc(std::size_t size)
    {
        noteAllocation();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc(pointer, size);
    }
}

#endif

#ifndef VESSA_ADDRESS_SANITIZER

// The aligned entry points, which ThreadSanitizer's runtime serves without running the hooks, are counted
// here on their way to the next definition (glibc's, or the sanitizer's), found once through the
// dynamic linker; its own allocations go through malloc, which needs no lookup.
extern "C"
{
    int posix_memalign(void** pointer, std::size_t alignment, std::size_t size)
    {
        static const auto next = nextDefinition<int (*)(void**, std::size_t, std::size_t)>("posix_memalign");
        noteAllocation();
        return next(pointer, alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        static const auto next = nextDefinition<void* (*)(std::size_t, std::size_t)>("aligned_alloc");
        noteAllocation();
        return next(alignment, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        static const auto next = nextDefinition<void* (*)(std::size_t, std::size_t)>("memalign");
        noteAllocation();
        return next(alignment, size);
    }

    void* valloc(std::size_t size)
    {
        static const auto next = nextDefinition<void* (*)(std::size_t)>("valloc");
        noteAllocation();
        return next(size);
    }
}

#endif

AllocationCounter::AllocationCounter() : start(allocations)
{
}

std::size_t AllocationCounter::count() const
{
    return allocations - start;
}
