#pragma once

#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/Design.h"
#include "effects/vessarin/dsp/FirstOrderSection.h"

#include <array>
#include <cstdint>

namespace vessarin::dsp
{
constexpr int echoLineCount = 6;
constexpr int echoStageCount = 3;

/** Every number of one echo network, made per design and sample rate by designEcho. */
struct EchoVoicing
{
    template <typename T>
    using PerLine = std::array<T, echoLineCount>;

    int32_t loopDelay = 1;                                    // samples, shared by the six lines
    std::array<PerLine<int32_t>, echoStageCount> stageDelay {}; // before each stage's matrix
    std::array<std::array<PerLine<double>, echoLineCount>, echoStageCount> stageMatrix {}; // [stage][row][column]
    PerLine<int32_t> inputDelay {};
    PerLine<int32_t> outputDelay {};
    PerLine<std::array<double, 2>> lineInputGain {};          // left, right input into each line
    PerLine<double> outputGainL {};
    PerLine<double> outputGainR {};
    double loopGain = 1.0;                                    // broadband gain of one pass
    FirstOrderSection loopLow;
    FirstOrderSection loopHigh;
    double echoLevel = 1.0;                                   // on both outputs
};

/** Fills the voicing for the design at `sampleRate` from the pack's "echo"."rnd" structure and the
    fitted damping laws. False (voicing untouched) when the meta has no "echo"."rnd". Build thread. */
bool designEcho (const Design& design, double sampleRate, EchoVoicing& voicing,
                 const DataPack& pack = DataPack::instance());
} // namespace vessarin::dsp
