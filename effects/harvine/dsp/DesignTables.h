#pragma once

#include <cstddef>
#include <vector>

namespace harvine::dsp
{
/** The shapes of the design tables and the order in which the generated blob holds them (all
    little-endian doubles): grids first, then the values each grid indexes. */
namespace tableShape
{
    constexpr size_t shelfQs = 73, shelfGains = 73;
    constexpr size_t cutQs = 73;
    constexpr size_t thresholdPoints = 173;
    constexpr size_t bellRows = 281, firstColumns = 141, secondColumns = 101;
    constexpr size_t cutGains = 15, cutRows = 58, cutRatios = 26;

    constexpr double firstRange = 1.0, secondRange = 0.8;
    /** w0 limits of the bell rows and of the Q-threshold grid (radians per sample). */
    constexpr double bellRowFirst = 0.6544984694978736, bellRowLast = 3.0428568844769712;
    constexpr double thresholdFirst = 0.6708609312353204, thresholdLast = 2.849517146113191;
    constexpr double cutRowFirst = 1.210822168571066;

    constexpr size_t totalDoubles = shelfQs + 2 * shelfQs * shelfGains + 2 * cutQs + 2 * thresholdPoints + bellRows
                                    + bellRows * (firstColumns + secondColumns) + cutGains + cutRows + cutRows * cutGains * cutRatios;
} // namespace tableShape

/** A typed view of the design tables (no ownership). Row-major: shelf tables [q row][gain
    column], bell tables [row][column], cut correction [row][gain][ratio position]. */
struct DesignTables
{
    const double* shelfQGrid = nullptr;    // 73
    const double* shelfM = nullptr;        // 73 x 73
    const double* shelfQe = nullptr;       // 73 x 73
    const double* cutQGrid = nullptr;      // 73
    const double* cutTable = nullptr;      // 73
    const double* thresholdGrid = nullptr; // 173
    const double* thresholds = nullptr;    // 173
    const double* bellRows = nullptr;      // 281
    const double* firstBell = nullptr;     // 281 x 141
    const double* secondBell = nullptr;    // 281 x 101
    const double* cutGains = nullptr;      // 15
    const double* cutRows = nullptr;       // 58
    const double* cutCorrection = nullptr; // 58 x 15 x 26

    /** The view of tableShape::totalDoubles values laid out in the blob's order. */
    static DesignTables over (const double* values) noexcept;
};

/** The grids the tables are built on (the generator writes them into the blob; the tests compare). */
std::vector<double> shelfQGridPoints();
std::vector<double> cutQGridPoints();
std::vector<double> bellRowPoints();
std::vector<double> cutRowPoints();
std::vector<double> thresholdGridPoints();
std::vector<double> cutGainPoints();
} // namespace harvine::dsp
