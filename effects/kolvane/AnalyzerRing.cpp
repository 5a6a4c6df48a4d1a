/*
 * Passes stereo audio from one writing thread to a reader through a ring of atomic floats, and
 * holds the analyzer's settings as wrapped atomic integers. push() stores samples first and then
 * publishes a running position, which readWindow() uses to copy the newest samples. The position
 * counts samples and is not wrapped; the slot is its remainder by size.
 */
#include "effects/kolvane/AnalyzerRing.h"

#include <cmath>

namespace kolvane
{
int wrapAnalyzerSetting (int setting, int value) noexcept
{
    const int n = analyzerSettingStates[(size_t) setting];
    // The second remainder handles negatives: with n = 3, -1 gives -1, then 2. The setting is not
    // checked here, so it must be a valid index.
    return ((value % n) + n) % n;
}

AnalyzerSettings::AnalyzerSettings() noexcept
{
    for (size_t i = 0; i < values.size(); ++i)
        values[i].store (analyzerSettingDefaults[i], std::memory_order_relaxed);
}

void AnalyzerSettings::set (int setting, int value) noexcept
{
    if (setting >= 0 && setting < numAnalyzerSettings)
        values[(size_t) setting].store (wrapAnalyzerSetting (setting, value), std::memory_order_relaxed);
}

AnalyzerRing::AnalyzerRing()
    : left (new std::atomic<float>[(size_t) size]), right (new std::atomic<float>[(size_t) size])
{
    for (int i = 0; i < size; ++i)
    {
        left[(size_t) i].store (0.0f, std::memory_order_relaxed);
        right[(size_t) i].store (0.0f, std::memory_order_relaxed);
    }
}

void AnalyzerRing::push (const float* l, const float* r, int count) noexcept
{
    if (l == nullptr || count <= 0)
        return;
    const auto total = (std::uint64_t) count;
    // A block longer than the ring keeps only its last size samples, yet the position still
    // advances by the whole count.
    const int skip = count > size ? count - size : 0;
    if (r == nullptr)
        r = l;
    // Only this thread writes the position; the relaxed load reads its own last store.
    std::uint64_t at = writePosition.load (std::memory_order_relaxed) + (std::uint64_t) skip;
    for (int i = skip; i < count; ++i, ++at)
    {
        const auto slot = (size_t) (at % (std::uint64_t) size);
        // NaN and infinity become silence, so they do not reach the reader.
        left[slot].store (std::isfinite (l[i]) ? l[i] : 0.0f, std::memory_order_relaxed);
        right[slot].store (std::isfinite (r[i]) ? r[i] : 0.0f, std::memory_order_relaxed);
    }
    writePosition.store (writePosition.load (std::memory_order_relaxed) + total, std::memory_order_release);
}

void AnalyzerRing::clear() noexcept
{
    for (int i = 0; i < size; ++i)
    {
        left[(size_t) i].store (0.0f, std::memory_order_relaxed);
        right[(size_t) i].store (0.0f, std::memory_order_relaxed);
    }
    // The position is kept, so it never runs backwards for a reader. It must not overlap push(),
    // whose new position this store could undo.
    writePosition.store (writePosition.load (std::memory_order_relaxed), std::memory_order_release);
}

bool AnalyzerRing::readWindow (int n, float* l, float* r, std::uint64_t& position) const noexcept
{
    if (n <= 0 || n > size)
        return false;
    const std::uint64_t o = writePosition.load (std::memory_order_acquire);
    // Fails until n samples have been pushed.
    if (o < (std::uint64_t) n)
        return false;
    std::uint64_t at = o - (std::uint64_t) n;
    for (int i = 0; i < n; ++i, ++at)
    {
        const auto slot = (size_t) (at % (std::uint64_t) size);
        l[i] = left[slot].load (std::memory_order_relaxed);
        r[i] = right[slot].load (std::memory_order_relaxed);
    }
    // Keeps the sample loads ahead of the second position check. With size 1024 and n = 256, a
    // published advance of more than 768 refuses the window; l and r are then already written, but
    // position is untouched.
    std::atomic_thread_fence (std::memory_order_acquire);
    if (writePosition.load (std::memory_order_relaxed) - o > (std::uint64_t) (size - n))
        return false;
    position = o;
    return true;
}
} // namespace kolvane
