#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

/** STK keeps one sample rate for the whole process and an unlocked list of objects that it alerts
    when the rate changes. Every engine in the process goes through this guard: building or
    destroying an engine holds structureMutex(), and a rate change additionally waits until no
    engine is inside a RenderScope. The render side never waits: a RenderScope that cannot be
    entered tells its block to stand aside. */
class VeRateGuard final
{
public:
    VeRateGuard() = delete;

    /** Held while an engine registers or unregisters its objects with STK, while settings are computed
        from STK's rate outside a render, and during a rate change. */
    static std::mutex& structureMutex() noexcept;

    /** Makes `rate` STK's sample rate when it is positive, finite and differs from the current one,
        with no engine rendering meanwhile. Returns true when the rate changed. The rate already in
        force holds no render off. */
    static bool setSampleRate(double rate);

    /** Counts the rate changes made through setSampleRate; a renderer that sees a new value knows that
        its rate-dependent settings were computed at another rate. */
    static std::uint64_t rateGeneration() noexcept;

    /** Entered by the audio thread around everything it does to an engine in one block. Lock-free. */
    class RenderScope final
    {
    public:
        RenderScope() noexcept;
        ~RenderScope();
        RenderScope(const RenderScope&) = delete;
        RenderScope& operator=(const RenderScope&) = delete;

        /** False while a rate change is under way: the block must not touch any engine. */
        explicit operator bool() const noexcept { return entered; }

    private:
        bool entered;
    };

};
