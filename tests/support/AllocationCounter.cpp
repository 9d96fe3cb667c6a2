#include "AllocationCounter.h"

namespace
{
// Every allocation on this thread since it started; a counter reads the difference.
thread_local std::size_t allocations = 0;

void noteAllocation()
{
    ++allocations;
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VESSA_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VESSA_SANITIZED_ALLOCATOR 1
#endif
#endif

#ifdef VESSA_SANITIZED_ALLOCATOR

// The sanitizer's runtime owns malloc and operator new, and calls these hooks for every allocation that
// its allocator makes, whichever entry point asked for it.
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

#include <dlfcn.h>

// The malloc family is replaced here and passed on to glibc's own allocator, under the names glibc
// exports for that; the two entry points without such a name are found once through the dynamic linker.
// operator new, STK's buffers and JUCE's heap blocks all end in one of these.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void* __libc_valloc(std::size_t);
}

namespace
{
template <typename Function>
Function nextDefinition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C"
{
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

    void* memalign(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    void* valloc(std::size_t size)
    {
        noteAllocation();
        return __libc_valloc(size);
    }

    int posix_memalign(void** pointer, std::size_t alignment, std::size_t size)
    {
        using Function = int (*)(void**, std::size_t, std::size_t);
        static const Function next = nextDefinition<Function>("posix_memalign");
        noteAllocation();
        return next(pointer, alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        using Function = void* (*)(std::size_t, std::size_t);
        static const Function next = nextDefinition<Function>("aligned_alloc");
        noteAllocation();
        return next(alignment, size);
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
