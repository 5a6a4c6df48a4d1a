#pragma once

#include <array>
#include <memory>

namespace hollimar
{
/** Gain reduction (dB) against the detector's reading (dB): value k belongs to the reading
    offset + k * step. */
struct GainTable
{
    static constexpr int size = 321;
    double offset = 0.0;
    double step = 1.0;
    std::array<double, size> values {};
};

/** The two gain tables of one sample rate, "Compress" then "Limit". Shared by every engine at that
    rate and never changed once made. */
struct RateTables
{
    std::array<GainTable, 2> tables {};
};

/** Inverts a mode's static curve (0 Compress, 1 Limit) for a rate: a steady 1 kHz sine at each
    curve level's output level is run through the detector's level measurement, and the table maps
    the readings back to the curve's gain reduction. 642 such runs make a pair; prepare only. */
GainTable buildGainTable (double sampleRate, int mode);

/** The process-wide store: the shared tables of a rate. The six standard rates (within 1e-6 Hz)
    come from slots made once each from the embedded tables; any other rate is built under one mutex the first time and kept
    in a map. Any thread, never the audio thread (it may lock and build). */
std::shared_ptr<const RateTables> getRateTables (double sampleRate);

/** The standard rates' tables as embedded in the library (made by tools/hollimar_tables). */
struct EmbeddedTables
{
    const char* data;
    unsigned size;
};
EmbeddedTables embeddedRateTables() noexcept;

/** Constants of the detector's level measurement, shared by the engine and the table builder. */
namespace detector
{
    constexpr double allPass1 = 0.3666;
    constexpr double allPass2 = 0.6334;
    constexpr double attackSeconds = 0.00030741867896682656;
    constexpr double releaseSeconds = 0.0029936500358601365;
} // namespace detector
} // namespace hollimar
