#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace qmfx::realtime
{
/** Single-producer, single-consumer ring of pointers on their way to deletion: the audio side
    pushes what it no longer uses, a worker thread pops and deletes it. Lock-free and
    allocation-free; holds capacity - 1. */
template <typename T, size_t Capacity = 64>
class RetireQueue
{
public:
    static constexpr size_t capacity = Capacity;

    /** Producer. False, with nothing stored, when the queue is full. */
    bool push (T* item) noexcept
    {
        const auto w = writeIndex.load (std::memory_order_relaxed);
        const auto next = (w + 1) % capacity;
        if (next == readIndex.load (std::memory_order_acquire))
            return false;
        slots[w] = item;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    /** Consumer. Null when empty. */
    T* pop() noexcept
    {
        const auto r = readIndex.load (std::memory_order_relaxed);
        if (r == writeIndex.load (std::memory_order_acquire))
            return nullptr;
        auto* item = slots[r];
        slots[r] = nullptr;
        readIndex.store ((r + 1) % capacity, std::memory_order_release);
        return item;
    }

private:
    std::array<T*, capacity> slots {};
    std::atomic<size_t> writeIndex { 0 }, readIndex { 0 };
};
} // namespace qmfx::realtime
