#include "effects/vessarin/dsp/TailNetwork.h"

#include <algorithm>

namespace vessarin::dsp
{
namespace
{
constexpr uint32_t counterMask = 0x7fffffffu; // the low 31 bits of the sample counter index every ring

size_t ringSizeFor (int64_t minimum)
{
    size_t size = 1;
    while ((int64_t) size < minimum)
        size *= 2;
    return size;
}

void scaleAll (std::vector<double>& v, double s) noexcept
{
    for (auto& x : v)
        x *= s;
}

template <size_t N>
void scaleStates (std::array<SectionState, N>& states, double s) noexcept
{
    for (auto& state : states)
    {
        state.x1 *= s;
        state.y1 *= s;
    }
}
} // namespace

void TailNetwork::prepare (const TailVoicing& newVoicing)
{
    voicing = newVoicing;
    auto nonNegative = [] (int32_t& d) { d = std::max (d, 0); };
    for (auto& d : voicing.lineDelay)
        nonNegative (d);
    for (auto& stage : voicing.diffusionDelay)
        for (auto& d : stage)
            nonNegative (d);
    for (auto& tap : voicing.outputTaps)
        nonNegative (tap.delay);
    for (auto& tap : voicing.inputTaps)
        nonNegative (tap.delay);
    nonNegative (voicing.onsetDelay);
    nonNegative (voicing.leftInputDelay);

    int64_t longestLine = 0;
    for (auto d : voicing.lineDelay)
        longestLine = std::max<int64_t> (longestLine, d);
    for (const auto& tap : voicing.outputTaps)
        longestLine = std::max<int64_t> (longestLine, tap.delay);
    const auto lineSize = ringSizeFor (longestLine + 4);

    int64_t longestDiffusion = 1;
    for (const auto& stage : voicing.diffusionDelay)
        for (auto d : stage)
            longestDiffusion = std::max<int64_t> (longestDiffusion, (int64_t) d + 2);
    const auto diffusionSize = ringSizeFor (longestDiffusion);

    const int64_t inputBase = (int64_t) voicing.leftInputDelay + voicing.onsetDelay + 2;
    int64_t longestInput = inputBase;
    for (const auto& tap : voicing.inputTaps)
        longestInput = std::max<int64_t> (longestInput, inputBase + tap.delay);
    const auto inputSize = ringSizeFor (longestInput);

    lineMask = (uint32_t) (lineSize - 1);
    diffusionMask = (uint32_t) (diffusionSize - 1);
    inputRingMask = (uint32_t) (inputSize - 1);

    for (int j = 0; j < tailLineCount; ++j)
    {
        lineBuffers[(size_t) j].assign (lineSize, 0.0);
        dampedBuffers[(size_t) j].assign (lineSize, 0.0);
        for (auto& stage : diffusionBuffers)
            stage[(size_t) j].assign (diffusionSize, 0.0);
    }
    inputRingL.assign (inputSize, 0.0);
    inputRingR.assign (inputSize, 0.0);
    clear();
}

void TailNetwork::clear() noexcept
{
    for (int j = 0; j < tailLineCount; ++j)
    {
        std::fill (lineBuffers[(size_t) j].begin(), lineBuffers[(size_t) j].end(), 0.0);
        std::fill (dampedBuffers[(size_t) j].begin(), dampedBuffers[(size_t) j].end(), 0.0);
        for (auto& stage : diffusionBuffers)
            std::fill (stage[(size_t) j].begin(), stage[(size_t) j].end(), 0.0);
    }
    std::fill (inputRingL.begin(), inputRingL.end(), 0.0);
    std::fill (inputRingR.begin(), inputRingR.end(), 0.0);

    lineLowState = lineHighState = inputLowState = inputHighState = {};
    diffusionLowState = diffusionHighState = {};
    sampleCounter = 0;
}

void TailNetwork::scaleState (double s) noexcept
{
    for (int j = 0; j < tailLineCount; ++j)
    {
        scaleAll (lineBuffers[(size_t) j], s);
        scaleAll (dampedBuffers[(size_t) j], s);
        for (auto& stage : diffusionBuffers)
            scaleAll (stage[(size_t) j], s);
    }
    scaleAll (inputRingL, s);
    scaleAll (inputRingR, s);

    scaleStates (lineLowState, s);
    scaleStates (lineHighState, s);
    scaleStates (inputLowState, s);
    scaleStates (inputHighState, s);
    for (int stage = 0; stage < tailStageCount; ++stage)
    {
        scaleStates (diffusionLowState[(size_t) stage], s);
        scaleStates (diffusionHighState[(size_t) stage], s);
    }
}

void TailNetwork::process (const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (inputRingL.empty()) // never prepared: nothing to play
    {
        std::fill (outL, outL + numSamples, 0.0);
        if (outR != nullptr)
            std::fill (outR, outR + numSamples, 0.0);
        return;
    }

    const auto& v = voicing;
    const auto onsetL = (uint32_t) (v.onsetDelay + v.leftInputDelay);
    const auto onsetR = (uint32_t) v.onsetDelay;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto n = (uint32_t) sampleCounter & counterMask;

        inputRingL[n & inputRingMask] = inL[i];
        inputRingR[n & inputRingMask] = inR != nullptr ? inR[i] : 0.0;

        const auto left = inputRingL[(n - onsetL) & inputRingMask];
        const auto right = inputRingR[(n - onsetR) & inputRingMask];
        std::array<double, tailLineCount> a { left, right, right, left, left, right };
        std::array<double, tailLineCount> b {};

        for (const auto& tap : v.inputTaps)
        {
            const auto value = tap.input == 0 ? inputRingL[(n - (uint32_t) tap.delay - onsetL) & inputRingMask]
                                              : inputRingR[(n - (uint32_t) tap.delay - onsetR) & inputRingMask];
            auto& target = tap.target == 0 ? a : b;
            target[(size_t) tap.line % tailLineCount] += value * tap.gain;
        }

        std::array<double, tailLineCount> y;
        for (size_t j = 0; j < (size_t) tailLineCount; ++j)
        {
            auto x = a[j];
            if (v.inputColourOn != 0)
            {
                x = inputLowState[j].process (v.inputLow[j], x);
                x = inputHighState[j].process (v.inputHigh[j], x);
            }
            auto value = lineBuffers[j][(n - (uint32_t) v.lineDelay[j]) & lineMask] * v.lineGain[j] + x;
            value = lineLowState[j].process (v.lineLow[j], value);
            value = lineHighState[j].process (v.lineHigh[j], value);
            y[j] = value;
            dampedBuffers[j][n & lineMask] = value;
        }

        for (size_t s = 0; s < (size_t) tailStageCount; ++s)
        {
            const auto coef = v.diffusionCoef[s];
            auto& buffers = diffusionBuffers[s];
            std::array<double, tailLineCount> p, w;
            for (size_t j = 0; j < (size_t) tailLineCount; ++j)
            {
                auto delayed = buffers[j][(n - (uint32_t) v.diffusionDelay[s][j]) & diffusionMask] * v.diffusionGain[s][j];
                delayed = diffusionLowState[s][j].process (v.diffusionLow[s][j], delayed);
                delayed = diffusionHighState[s][j].process (v.diffusionHigh[s][j], delayed);
                p[j] = delayed;
                w[j] = y[j] - coef * delayed;
            }
            for (size_t r = 0; r < (size_t) tailLineCount; ++r)
            {
                const auto& row = v.mixMatrix[s][r];
                double sum = 0.0;
                for (size_t k = 0; k < (size_t) tailLineCount; ++k)
                    sum += row[k] * w[k];
                buffers[r][n & diffusionMask] = sum;
            }
            for (size_t j = 0; j < (size_t) tailLineCount; ++j)
                y[j] = coef * w[j] + p[j];
        }

        for (size_t j = 0; j < (size_t) tailLineCount; ++j)
            lineBuffers[j][n & lineMask] = y[j] + b[j];

        double o[2] = { 0.0, 0.0 };
        for (const auto& tap : v.outputTaps)
        {
            const auto& ring = tap.source == 0 ? lineBuffers[(size_t) tap.line % tailLineCount]
                                               : dampedBuffers[(size_t) tap.line % tailLineCount];
            o[tap.channel == 0 ? 0 : 1] += ring[(n - (uint32_t) tap.delay) & lineMask] * tap.gain;
        }
        outL[i] = o[0] * v.tailLevel;
        if (outR != nullptr)
            outR[i] = o[1] * v.tailLevel;

        ++sampleCounter;
    }
}
} // namespace vessarin::dsp
