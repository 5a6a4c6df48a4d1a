#pragma once

#include <array>

/** The fitted analogue-prototype tables the band designs interpolate. Each row carries its gain
    (the gain axis value it was fitted at) and its values: shelf rows over the frequency axis,
    mid rows over frequency and then Q (frequency-major). Constant data; any thread. */
namespace quenlar::dsp::tables
{
template <int Columns>
struct Row
{
    double gainDb;
    std::array<double, Columns> values;
};

using ShelfTable = std::array<Row<4>, 5>;
using MidTable = std::array<Row<9>, 5>;

// Shelves: pole frequency F (Hz), damping y and gain offset z (linear gain at the shelf end - 1).
extern const ShelfTable lowShelfF, lowShelfY, lowShelfZ;
extern const ShelfTable highShelfF, highShelfY, highShelfZ;

// Mid bands, per variant (0 normal, 1 div 3 / times 3): centre F (Hz), peak gain - 1, bandwidth B.
extern const MidTable lowMid0F, lowMid0G, lowMid0B, lowMid1F, lowMid1G, lowMid1B;
extern const MidTable highMid0F, highMid0G, highMid0B, highMid1F, highMid1G, highMid1B;

/** The high-pass knob breakpoints and the corner frequency (Hz) at each. */
extern const std::array<double, 6> highPassKnob, highPassCorner;

// The axes of the tables.
inline constexpr std::array<double, 5> shelfGainAxis { -17.0, -6.8, 0.0, 6.8, 17.0 };
inline constexpr std::array<double, 4> lowShelfFreqAxis { 30.0, 100.0, 300.0, 450.0 };
inline constexpr std::array<double, 4> highShelfFreqAxis { 1500.0, 5000.0, 10000.0, 16000.0 };
inline constexpr std::array<double, 5> midGainAxis { -20.0, -8.0, 0.0, 8.0, 20.0 };
inline constexpr std::array<double, 3> lowMidFreqAxis { 200.0, 1000.0, 2500.0 };
inline constexpr std::array<double, 3> highMidFreqAxis { 600.0, 3000.0, 7000.0 };
inline constexpr std::array<double, 3> midQAxis { 0.1, 1.5, 3.5 };
} // namespace quenlar::dsp::tables
