#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace kolvane
{
/** The analyzer's ten settings, in order, as the analyzer bar edits them and the host state keeps
    them ("on", "view", ...). */
enum AnalyzerSetting
{
    analyzerOn,
    analyzerView,      // 0 FILLED, 1 BARS
    analyzerResponse,  // 0 PEAK, 1 RMS
    analyzerSlope,     // 0 PINK, 1 WHITE
    analyzerBanding,   // 0..4: 1/24, 1/12, 1/6, 1/3 octave, octave
    analyzerAveraging, // 0..3: 0.1, 0.3, 1, 3 s
    analyzerMa,        // slow average shown
    analyzerMax,       // maximum held and shown
    analyzerSource,    // 0 L, 1 R, 2 L+R, 3 SIDES
    analyzerPoint,     // 0 PRE EQ, 1 POST EQ, 2 SIDE CHAIN
    numAnalyzerSettings
};

inline constexpr std::array<const char*, numAnalyzerSettings> analyzerSettingKeys { "on", "view", "response", "slope", "banding",
                                                                                     "averaging", "ma", "max", "source", "point" };
inline constexpr std::array<int, numAnalyzerSettings> analyzerSettingStates { 2, 2, 2, 2, 5, 4, 2, 2, 4, 3 };
inline constexpr std::array<int, numAnalyzerSettings> analyzerSettingDefaults { 1, 0, 1, 0, 2, 1, 0, 0, 2, 1 };

/** A value wrapped into a setting's states: ((v mod n) + n) mod n. */
int wrapAnalyzerSetting (int setting, int value) noexcept;

/** The analyzer settings the processor keeps: written on the message thread, read by the audio
    thread ("on", "point") and the analyzer; relaxed atomics, since a stale read costs at most one
    block of analyzer data. */
class AnalyzerSettings
{
public:
    AnalyzerSettings() noexcept;
    int get (int setting) const noexcept { return values[(size_t) setting].load (std::memory_order_relaxed); }
    /** Stores the value wrapped into the setting's states. */
    void set (int setting, int value) noexcept;

private:
    std::array<std::atomic<int>, numAnalyzerSettings> values;
};

/** A lock-free ring of the newest 65536 samples of the analyzer's tap, two channels.

    The audio thread pushes blocks; the message thread copies the newest window. Samples are relaxed
    atomics and the write position is published with release after them, read with acquire before
    and after a copy: a reader whose window the writer may have overwritten meanwhile (it moved on by
    more than 65536 − N samples) discards the copy. */
class AnalyzerRing
{
public:
    static constexpr int size = 65536;

    AnalyzerRing();

    /** Audio thread. Nothing for a null left or count ≤ 0; a one-channel tap (right null) fills both
        channels; only the newest 65536 samples of a longer block are kept. Non-finite samples enter
        as 0. */
    void push (const float* left, const float* right, int count) noexcept;

    /** Message thread. Copies the newest n (≤ 65536) samples of both channels; false when fewer
        than n were ever written or the copy was overrun. `position` receives the write position
        the window ends at. */
    bool readWindow (int n, float* left, float* right, std::uint64_t& position) const noexcept;

    /** Audio thread (the only writer). Zeroes the ring, so the analyzer shows nothing of the audio
        before a transport stop; the write position stays. No allocation. */
    void clear() noexcept;

    std::uint64_t getWritePosition() const noexcept { return writePosition.load (std::memory_order_acquire); }

    /** The host's rate (48000 when it gave none); stored by prepareToPlay. */
    void setSampleRate (double rate) noexcept { sampleRate.store (rate > 0.0 ? rate : 48000.0); }
    double getSampleRate() const noexcept { return sampleRate.load(); }

private:
    std::atomic<double> sampleRate { 48000.0 };
    std::unique_ptr<std::atomic<float>[]> left, right;
    std::atomic<std::uint64_t> writePosition { 0 };
};
} // namespace kolvane
