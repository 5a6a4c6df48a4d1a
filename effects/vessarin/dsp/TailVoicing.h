#pragma once

#include "effects/vessarin/dsp/FirstOrderSection.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vessarin::dsp
{
constexpr int tailLineCount = 6;
constexpr int tailStageCount = 3;

/** A tap summed into one output of the tail network. */
struct OutputTap
{
    int32_t line = 0;    // 0..5
    int32_t channel = 0; // 0 left, 1 right
    int32_t delay = 0;   // samples
    double gain = 0.0;
    int32_t source = 0;  // 0 the line buffer (what is fed back), 1 the damped line signal
};

/** An extra delayed input feed. */
struct InputTap
{
    int32_t input = 0;   // 0 left input, otherwise right
    int32_t line = 0;    // 0..5
    int32_t delay = 0;   // samples, added to the channel's own input delay
    double gain = 0.0;
    int32_t target = 0;  // 0 before the line, 1 after the diffusion (straight into the line buffer)
};

/** Every number of one tail network, fitted per design and sample rate. */
struct TailVoicing
{
    template <typename T>
    using PerLine = std::array<T, tailLineCount>;
    template <typename T>
    using PerStage = std::array<PerLine<T>, tailStageCount>;

    PerLine<int32_t> lineDelay {};
    int32_t onsetDelay = 0;
    PerLine<double> lineGain {};
    PerLine<FirstOrderSection> lineLow {};
    PerLine<FirstOrderSection> lineHigh {};
    PerLine<FirstOrderSection> inputLow {};
    PerLine<FirstOrderSection> inputHigh {};
    uint8_t inputColourOn = 0;
    std::array<double, tailStageCount> diffusionCoef {};
    PerStage<int32_t> diffusionDelay {};
    PerStage<double> diffusionGain {};
    PerStage<FirstOrderSection> diffusionLow {};
    PerStage<FirstOrderSection> diffusionHigh {};
    std::array<std::array<PerLine<double>, tailLineCount>, tailStageCount> mixMatrix {}; // [stage][row][column]
    std::vector<OutputTap> outputTaps;
    std::vector<InputTap> inputTaps;
    int32_t leftInputDelay = 0;
    double tailLevel = 1.0;
};
} // namespace vessarin::dsp
