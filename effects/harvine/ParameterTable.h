#pragma once

#include "framework/ParameterRow.h"

#include <cstddef>

/** The equalizer's 65 parameters in layout (and host) order: ids, names, kinds, ranges, steps,
    defaults and labels. A band's type is a choice index into the band's list, never the engine's
    type code; its frequency runs logarithmically over 16..21357 Hz in whole hertz and its Q
    logarithmically over 0.26..6.5, snapped to 0.01 and exactly 1/sqrt 2 and sqrt 2 (Parameters.h). The mono build has the first 33 rows (the left bands, "output",
    "analyzer" and "power"); the stereo build adds "link", "right_out" and the right bands. The
    layout, the processor, the engine's defaults, the presets and the tests read them from here.
    Standard library only. */
namespace harvine
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

constexpr int numBands = 6;
/** A band's five parameters follow each other in this order. */
enum BandField
{
    fieldOn,
    fieldType,
    fieldGain,
    fieldFreq,
    fieldQ,
    numBandFields
};

constexpr size_t numParameters = 65;
constexpr size_t numMonoParameters = 33;
constexpr size_t outputIndex = 30;
constexpr size_t analyzerIndex = 31;
constexpr size_t powerIndex = 32;
constexpr size_t linkIndex = 33;
constexpr size_t rightOutIndex = 34;
constexpr size_t rightBandsIndex = 35;

inline constexpr ParameterRow parameterTable[numParameters] {
    { "b1_on", "Band 1 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "b1_type", "Band 1 Type", Kind::choice, 0.0f, 3.0f, 1.0f, 2.0f, "" },
    { "b1_gain", "Band 1 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "b1_freq", "Band 1 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 50.0f, "Hz" },
    { "b1_q", "Band 1 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.9f, "" },
    { "b2_on", "Band 2 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "b2_type", "Band 2 Type", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "b2_gain", "Band 2 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "b2_freq", "Band 2 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 92.0f, "Hz" },
    { "b2_q", "Band 2 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.8f, "" },
    { "b3_on", "Band 3 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "b3_type", "Band 3 Type", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "b3_gain", "Band 3 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "b3_freq", "Band 3 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 351.0f, "Hz" },
    { "b3_q", "Band 3 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.8f, "" },
    { "b4_on", "Band 4 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "b4_type", "Band 4 Type", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "b4_gain", "Band 4 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "b4_freq", "Band 4 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 2890.0f, "Hz" },
    { "b4_q", "Band 4 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.8f, "" },
    { "b5_on", "Band 5 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "b5_type", "Band 5 Type", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "b5_gain", "Band 5 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "b5_freq", "Band 5 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 7885.0f, "Hz" },
    { "b5_q", "Band 5 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.8f, "" },
    { "b6_on", "Band 6 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "b6_type", "Band 6 Type", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, "" },
    { "b6_gain", "Band 6 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "b6_freq", "Band 6 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 10992.0f, "Hz" },
    { "b6_q", "Band 6 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.9f, "" },
    { "output", "Output", Kind::value, -24.0f, 12.0f, 0.1f, 0.0f, "dB" },
    { "analyzer", "Analyzer", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "power", "Power", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "link", "Link", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "right_out", "Right Out", Kind::value, -24.0f, 12.0f, 0.1f, 0.0f, "dB" },
    { "r1_on", "Right 1 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "r1_type", "Right 1 Type", Kind::choice, 0.0f, 3.0f, 1.0f, 2.0f, "" },
    { "r1_gain", "Right 1 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "r1_freq", "Right 1 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 50.0f, "Hz" },
    { "r1_q", "Right 1 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.9f, "" },
    { "r2_on", "Right 2 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "r2_type", "Right 2 Type", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "r2_gain", "Right 2 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "r2_freq", "Right 2 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 92.0f, "Hz" },
    { "r2_q", "Right 2 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.8f, "" },
    { "r3_on", "Right 3 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "r3_type", "Right 3 Type", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "r3_gain", "Right 3 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "r3_freq", "Right 3 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 351.0f, "Hz" },
    { "r3_q", "Right 3 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.8f, "" },
    { "r4_on", "Right 4 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "r4_type", "Right 4 Type", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "r4_gain", "Right 4 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "r4_freq", "Right 4 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 2890.0f, "Hz" },
    { "r4_q", "Right 4 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.8f, "" },
    { "r5_on", "Right 5 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "r5_type", "Right 5 Type", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "r5_gain", "Right 5 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "r5_freq", "Right 5 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 7885.0f, "Hz" },
    { "r5_q", "Right 5 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.8f, "" },
    { "r6_on", "Right 6 On", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "r6_type", "Right 6 Type", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, "" },
    { "r6_gain", "Right 6 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "r6_freq", "Right 6 Freq", Kind::value, 16.0f, 21357.0f, 1.0f, 10992.0f, "Hz" },
    { "r6_q", "Right 6 Q", Kind::value, 0.26f, 6.5f, 0.01f, 0.9f, "" },
};

/** Parameters of a build (channel mode 1 mono, 2 stereo). */
constexpr size_t parameterCount (int channelMode) { return channelMode == 1 ? numMonoParameters : numParameters; }

/** The table index of a band's field (band 0..5, field 0..4), left or right. */
constexpr size_t bandIndex (int band, int field, bool right)
{
    return (right ? rightBandsIndex : 0) + (size_t) band * numBandFields + (size_t) field;
}

constexpr const ParameterRow& bandRow (int band, int field, bool right) { return parameterTable[bandIndex (band, field, right)]; }

namespace ids
{
    inline constexpr const char* output = parameterTable[outputIndex].id;
    inline constexpr const char* analyzer = parameterTable[analyzerIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
    inline constexpr const char* link = parameterTable[linkIndex].id;
    inline constexpr const char* rightOut = parameterTable[rightOutIndex].id;
} // namespace ids
} // namespace harvine
