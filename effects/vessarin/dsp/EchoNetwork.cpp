#include "effects/vessarin/dsp/EchoNetwork.h"

#include <algorithm>

namespace vessarin::dsp
{
namespace
{
constexpr uint32_t counterMask = 0x7fffffffu;

template <typename Fn>
void forEachRing (std::vector<double>& l, std::vector<double>& r,
                  std::array<std::array<std::vector<double>, echoLineCount>, echoStageCount>& stages,
                  std::array<std::vector<double>, echoLineCount>& loop,
                  std::array<std::vector<double>, echoLineCount>& damped, Fn&& fn)
{
    fn (l);
    fn (r);
    for (auto& stage : stages)
        for (auto& ring : stage)
            fn (ring);
    for (auto& ring : loop)
        fn (ring);
    for (auto& ring : damped)
        fn (ring);
}
} // namespace

void EchoNetwork::prepare (const EchoVoicing& newVoicing)
{
    voicing = newVoicing;
    auto nonNegative = [] (int32_t& d) { d = std::max (d, 0); };
    voicing.loopDelay = std::max (voicing.loopDelay, 1); // the loop reads what it wrote at least one sample ago
    int64_t longest = voicing.loopDelay;
    for (auto& stage : voicing.stageDelay)
        for (auto& d : stage)
        {
            nonNegative (d);
            longest = std::max<int64_t> (longest, d);
        }
    for (int j = 0; j < echoLineCount; ++j)
    {
        nonNegative (voicing.inputDelay[(size_t) j]);
        nonNegative (voicing.outputDelay[(size_t) j]);
        longest = std::max<int64_t> (longest, voicing.inputDelay[(size_t) j]);
        longest = std::max<int64_t> (longest, voicing.outputDelay[(size_t) j]);
    }

    const auto minimum = longest + 2;
    uint32_t size = 1;
    while ((int64_t) size < minimum)
        size *= 2;
    bufferSize = size;
    bufferMask = size - 1;
    forEachRing (inputRingL, inputRingR, stageInputs, loopLines, dampedLines,
                 [size] (std::vector<double>& ring) { ring.assign (size, 0.0); });
    clear();
}

void EchoNetwork::clear() noexcept
{
    forEachRing (inputRingL, inputRingR, stageInputs, loopLines, dampedLines,
                 [] (std::vector<double>& ring) { std::fill (ring.begin(), ring.end(), 0.0); });
    lowState = highState = {};
    sampleCounter = 0;
}

void EchoNetwork::scaleState (double s) noexcept
{
    forEachRing (inputRingL, inputRingR, stageInputs, loopLines, dampedLines,
                 [s] (std::vector<double>& ring) { for (auto& x : ring) x *= s; });
    for (int j = 0; j < echoLineCount; ++j)
        for (auto* state : { &lowState[(size_t) j], &highState[(size_t) j] })
        {
            state->x1 *= s;
            state->y1 *= s;
        }
}

void EchoNetwork::process (const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (bufferSize == 0) // never prepared
    {
        std::fill (outL, outL + numSamples, 0.0);
        if (outR != nullptr)
            std::fill (outR, outR + numSamples, 0.0);
        return;
    }

    const auto& v = voicing;
    const auto mask = bufferMask;
    const auto loopDelay = (uint32_t) v.loopDelay;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto n = (uint32_t) sampleCounter & counterMask;
        inputRingL[n & mask] = inL[i];
        inputRingR[n & mask] = inR != nullptr ? inR[i] : 0.0;

        for (size_t j = 0; j < (size_t) echoLineCount; ++j)
        {
            auto p = loopLines[j][(n - loopDelay) & mask] * v.loopGain;
            p = lowState[j].process (v.loopLow, p);
            p = highState[j].process (v.loopHigh, p);
            dampedLines[j][n & mask] = p;
            const auto in = (n - (uint32_t) v.inputDelay[j]) & mask;
            stageInputs[0][j][n & mask] = p + inputRingL[in] * v.lineInputGain[j][0] + inputRingR[in] * v.lineInputGain[j][1];
        }

        for (size_t s = 0; s < (size_t) echoStageCount; ++s)
        {
            std::array<double, echoLineCount> x;
            for (size_t k = 0; k < (size_t) echoLineCount; ++k)
                x[k] = stageInputs[s][k][(n - (uint32_t) v.stageDelay[s][k]) & mask];
            auto& target = s + 1 < (size_t) echoStageCount ? stageInputs[s + 1] : loopLines;
            for (size_t r = 0; r < (size_t) echoLineCount; ++r)
            {
                const auto& row = v.stageMatrix[s][r];
                double y = 0.0;
                for (size_t k = 0; k < (size_t) echoLineCount; ++k)
                    y += row[k] * x[k];
                target[r][n & mask] = y;
            }
        }

        double left = 0.0, right = 0.0;
        for (size_t j = 0; j < (size_t) echoLineCount; ++j)
        {
            const auto d = dampedLines[j][(n - (uint32_t) v.outputDelay[j]) & mask];
            left += v.outputGainL[j] * d * v.echoLevel;
            right += v.outputGainR[j] * d * v.echoLevel;
        }
        outL[i] = left;
        if (outR != nullptr)
            outR[i] = right;

        ++sampleCounter;
    }
}
} // namespace vessarin::dsp
