/*
 * Turns stereo input into a train of diffuse echoes with a six-line feedback delay network.
 * prepare bounds the delays, gives the rings one common power-of-two size and lays out the
 * matrices; until it has run, process only writes silence. For each sample, process reads the
 * loop, damps it, stores it for the output taps, adds the delayed input, passes the sum through
 * the mixing stages and writes the result back to the loop. All rings share one write position
 * taken from sampleCounter, so they must keep equal lengths and be cleared or scaled together.
 */
#include "effects/vessarin/dsp/EchoNetwork.h"

#include "framework/dsp/CpuFeatures.h"

#include <algorithm>
#include <cstring>

namespace vessarin::dsp
{
namespace
{
// Ring sizes are powers of two, so positions stay continuous when the masked counter returns from
// 0x7fffffff to 0. A delay larger than n wraps the unsigned subtraction and the ring mask still
// finds the slot: with 8 slots, n = 1 and a delay of 3 give slot 6.
constexpr uint32_t counterMask = 0x7fffffffu;

// Vectors of the compiler's extension: one 256-bit and one 128-bit register with AVX2, pairs of
// 128-bit ones without; lane for lane the same operations either way.
using Double4 = double __attribute__ ((vector_size (32)));
using Double2 = double __attribute__ ((vector_size (16)));

// The one list of rings behind sizing, clearing and scaling. A ring added to the class must be
// visited here too, or it would stay empty and process would index past its end.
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

    // A ring must hold more samples than the longest delay, or a read would land on a newer
    // sample. One size for all lets a single mask serve each access: a longest delay of 1022 gives
    // 1024 slots, 1023 gives 2048.
    const auto minimum = longest + 2;
    uint32_t size = 1;
    while ((int64_t) size < minimum)
        size *= 2;
    bufferSize = size;
    bufferMask = size - 1;
    forEachRing (inputRingL, inputRingR, stageInputs, loopLines, dampedLines,
                 [size] (std::vector<double>& ring) { ring.assign (size, 0.0); });
    // Transposes each matrix, because process scales a whole column by one input and adds it to
    // all rows at once.
    for (size_t stage = 0; stage < (size_t) echoStageCount; ++stage)
        for (size_t r = 0; r < (size_t) echoLineCount; ++r)
            for (size_t k = 0; k < (size_t) echoLineCount; ++k)
                stageColumns[stage][k][r] = voicing.stageMatrix[stage][r][k];
    // The rings are already zero here; the call is needed for the section states and the counter.
    clear();
}

void EchoNetwork::clear() noexcept
{
    forEachRing (inputRingL, inputRingR, stageInputs, loopLines, dampedLines,
                 [] (std::vector<double>& ring) { std::fill (ring.begin(), ring.end(), 0.0); });
    lowState = highState = {};
    sampleCounter = 0;
}

// The network is linear, so scaling all it remembers by s scales the rest of the present tail by
// s, while input that arrives later keeps its full level. The section states must be scaled with
// the rings, or the damping filters would step.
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

// With AVX2 the per-line steps over six doubles take one 256-bit and one 128-bit step.
QMFX_AVX2_CLONES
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
    constexpr auto lines = (size_t) echoLineCount;
    static_assert (echoLineCount == 6, "the rows split as four and two");

    // The section states live in registers for the block; each lane computes exactly what
    // SectionState::process does.
    PerLine lowX1, lowY1, highX1, highY1;
    for (size_t j = 0; j < lines; ++j)
    {
        lowX1[j] = lowState[j].x1;
        lowY1[j] = lowState[j].y1;
        highX1[j] = highState[j].x1;
        highY1[j] = highState[j].y1;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto n = (uint32_t) sampleCounter & counterMask;
        // Input i is read before output i is written, so both may share a buffer. Storing it
        // before the taps below also lets an input delay of 0 read the current sample.
        inputRingL[n & mask] = inL[i];
        inputRingR[n & mask] = inR != nullptr ? inR[i] : 0.0;

        PerLine p;
        // Slot n of the loop lines is written only at the end of this sample, which is why
        // loopDelay must be at least 1.
        for (size_t j = 0; j < lines; ++j)
            p[j] = loopLines[j][(n - loopDelay) & mask] * v.loopGain;
        for (size_t j = 0; j < lines; ++j)
        {
            const auto y = v.loopLow.b0 * p[j] + (v.loopLow.b1 * lowX1[j] - v.loopLow.a1 * lowY1[j]);
            lowX1[j] = p[j];
            lowY1[j] = y;
            p[j] = y;
        }
        for (size_t j = 0; j < lines; ++j)
        {
            const auto y = v.loopHigh.b0 * p[j] + (v.loopHigh.b1 * highX1[j] - v.loopHigh.a1 * highY1[j]);
            highX1[j] = p[j];
            highY1[j] = y;
            p[j] = y;
        }
        for (size_t j = 0; j < lines; ++j)
        {
            // The damped signal is stored before the input joins, so input is not heard directly:
            // it first has to pass the stages and one loop delay.
            dampedLines[j][n & mask] = p[j];
            const auto in = (n - (uint32_t) v.inputDelay[j]) & mask;
            stageInputs[0][j][n & mask] = p[j] + inputRingL[in] * v.lineInputGain[j][0] + inputRingR[in] * v.lineInputGain[j][1];
        }

        // Each stage reads its delayed inputs, mixes them and writes slot n of the next stage, the
        // last one into the loop. The stages must run in order, since a stage delay of 0 reads
        // what the stage before has just written.
        for (size_t s = 0; s < (size_t) echoStageCount; ++s)
        {
            PerLine x;
            for (size_t k = 0; k < lines; ++k)
                x[k] = stageInputs[s][k][(n - (uint32_t) v.stageDelay[s][k]) & mask];

            // Every row's sum runs over the columns in order, as a dot product per row would; the
            // rows advance together, rows 0-3 and 4-5 as two vectors held in registers.
            Double4 rowsLow {};
            Double2 rowsHigh {};
            for (size_t k = 0; k < lines; ++k)
            {
                Double4 columnLow;
                Double2 columnHigh;
                // memcpy loads the column without asking for the 32-byte alignment that a vector
                // access would assume; the array only guarantees that of a double.
                std::memcpy (&columnLow, stageColumns[s][k].data(), sizeof columnLow);
                std::memcpy (&columnHigh, stageColumns[s][k].data() + 4, sizeof columnHigh);
                rowsLow += columnLow * x[k];
                rowsHigh += columnHigh * x[k];
            }
            auto& target = s + 1 < (size_t) echoStageCount ? stageInputs[s + 1] : loopLines;
            for (size_t r = 0; r < 4; ++r)
                target[r][n & mask] = rowsLow[r];
            for (size_t r = 4; r < lines; ++r)
                target[r][n & mask] = rowsHigh[r - 4];
        }

        double left = 0.0, right = 0.0;
        // echoLevel acts on the taps alone, outside the loop, so it changes the loudness but not
        // the decay.
        for (size_t j = 0; j < lines; ++j)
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

    // Hands the states back for the next block, and for clear and scaleState, which work on the
    // members.
    for (size_t j = 0; j < lines; ++j)
    {
        lowState[j].x1 = lowX1[j];
        lowState[j].y1 = lowY1[j];
        highState[j].x1 = highX1[j];
        highState[j].y1 = highY1[j];
    }
}
} // namespace vessarin::dsp
