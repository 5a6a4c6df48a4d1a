#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace vessarin::dsp
{
class Engine;

/** Single-producer, single-consumer ring of engine pointers on their way to deletion: the audio
    side pushes, the build thread pops. Lock-free and allocation-free; holds capacity - 1. */
class RetireQueue
{
public:
    static constexpr size_t capacity = 64;

    /** Producer. False, with nothing stored, when the queue is full. */
    bool push (Engine* engine) noexcept
    {
        const auto w = writeIndex.load (std::memory_order_relaxed);
        const auto next = (w + 1) % capacity;
        if (next == readIndex.load (std::memory_order_acquire))
            return false;
        slots[w] = engine;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    /** Consumer. Null when empty. */
    Engine* pop() noexcept
    {
        const auto r = readIndex.load (std::memory_order_relaxed);
        if (r == writeIndex.load (std::memory_order_acquire))
            return nullptr;
        auto* engine = slots[r];
        slots[r] = nullptr;
        readIndex.store ((r + 1) % capacity, std::memory_order_release);
        return engine;
    }

private:
    std::array<Engine*, capacity> slots {};
    std::atomic<size_t> writeIndex { 0 }, readIndex { 0 };
};
} // namespace vessarin::dsp
