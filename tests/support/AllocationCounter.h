#pragma once

#include <cstddef>

/** Counts every global operator new made on the calling thread while a scope is open. */
class AllocationCounter final
{
public:
    AllocationCounter();
    ~AllocationCounter();
    std::size_t count() const;
};
