#include "VeRateGuard.h"

#include <cmath>
#include <stk/Stk.h>
#include <thread>

namespace
{
constexpr std::uint32_t gateClosed = 0x80000000u;

// Low bits: engines rendering now; top bit: a rate change is waiting for them or under way.
std::atomic<std::uint32_t> renderState{0};
std::atomic<std::uint64_t> generation{0};

/** Closes the render gate and waits until no engine renders; reopens it when it goes. */
struct RenderGateClosed final
{
    RenderGateClosed() noexcept
    {
        renderState.fetch_or(gateClosed, std::memory_order_acq_rel);
        while ((renderState.load(std::memory_order_acquire) & ~gateClosed) != 0)
            std::this_thread::yield();
    }

    ~RenderGateClosed() { renderState.fetch_and(~gateClosed, std::memory_order_acq_rel); }

    RenderGateClosed(const RenderGateClosed&) = delete;
    RenderGateClosed& operator=(const RenderGateClosed&) = delete;
};
} // namespace

std::mutex& VeRateGuard::structureMutex() noexcept
{
    static std::mutex mutex;
    return mutex;
}

bool VeRateGuard::setSampleRate(double rate)
{
    if (!(rate > 0.0) || !std::isfinite(rate))
        return false;

    // Hosts prepare every instance again when transport starts or a plug-in is added: the rate in force
    // must not hold the others' blocks off. The rate only changes under this mutex, so the comparison
    // made while holding it stays true until the gate is closed.
    std::lock_guard<std::mutex> lock(structureMutex());
    if (rate == stk::Stk::sampleRate())
        return false;

    RenderGateClosed closed;
    stk::Stk::setSampleRate(rate);
    generation.fetch_add(1, std::memory_order_release);
    return true;
}

std::uint64_t VeRateGuard::rateGeneration() noexcept
{
    return generation.load(std::memory_order_acquire);
}

VeRateGuard::RenderScope::RenderScope() noexcept : entered(false)
{
    auto state = renderState.load(std::memory_order_relaxed);
    while ((state & gateClosed) == 0)
    {
        if (renderState.compare_exchange_weak(state, state + 1, std::memory_order_acquire,
                                              std::memory_order_relaxed))
        {
            entered = true;
            return;
        }
    }
}

VeRateGuard::RenderScope::~RenderScope()
{
    if (entered)
        renderState.fetch_sub(1, std::memory_order_release);
}
