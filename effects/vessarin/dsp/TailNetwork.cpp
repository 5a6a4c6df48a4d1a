/*
 * Runs a six-line feedback delay network one sample at a time. Preparation clamps the delays,
 * sizes the rings, loads the filter banks and turns every tap into a ring pointer with a total
 * delay; it must come before any sound. For each sample the delayed input joins the attenuated
 * line outputs, passes the damping and the diffusion stages, and is written back to the lines,
 * from which the output taps then read. Both kernels share one body and the same state, so they
 * differ only in the instructions used.
 */
#include "effects/vessarin/dsp/TailNetwork.h"

#include "framework/dsp/CpuFeatures.h"

#include <algorithm>
#include <cstring>

namespace vessarin::dsp
{
namespace
{
constexpr uint32_t counterMask = 0x7fffffffu; // the low 31 bits of the sample counter index every ring

// Vectors of the compiler's extension: one 256-bit and one 128-bit register with AVX2, pairs of
// 128-bit ones without; lane for lane the same operations either way.
using Double4 = double __attribute__ ((vector_size (32)));
using Double2 = double __attribute__ ((vector_size (16)));

// Smallest power of two that is at least `minimum`, and 1 for anything below that: 1004 gives
// 1024. Masking with size - 1 replaces a modulo only because of this.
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

} // namespace

// Leaves the filter history alone, so new coefficients would run on old samples until clear() is
// called.
void TailNetwork::SectionBank::setCoefficients (const std::array<FirstOrderSection, tailLineCount>& sections) noexcept
{
    for (size_t j = 0; j < (size_t) tailLineCount; ++j)
    {
        b0[j] = sections[j].b0;
        b1[j] = sections[j].b1;
        a1[j] = sections[j].a1;
    }
}

void TailNetwork::SectionBank::clear() noexcept
{
    x1 = {};
    y1 = {};
}

// The sections are linear, so scaling the last input and output scales everything they still have
// to ring out.
void TailNetwork::SectionBank::scale (double s) noexcept
{
    for (size_t j = 0; j < (size_t) tailLineCount; ++j)
    {
        x1[j] *= s;
        y1[j] *= s;
    }
}

// The order matters: delays are clamped before they are cast to unsigned, and the rings get their
// final size before the taps store pointers into them. Reallocating a ring later would leave those
// pointers dangling.
void TailNetwork::prepare (const TailVoicing& newVoicing, bool fusedAllowed)
{
    fusedKernel = fusedAllowed && qmfx::dsp::cpuHasAvx2Fma();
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
    // Output taps read the same rings as the feedback, so a tap longer than every line also has to
    // fit.
    for (const auto& tap : voicing.outputTaps)
        longestLine = std::max<int64_t> (longestLine, tap.delay);
    const auto lineSize = ringSizeFor (longestLine + 4);

    int64_t longestDiffusion = 1;
    for (const auto& stage : voicing.diffusionDelay)
        for (auto d : stage)
            longestDiffusion = std::max<int64_t> (longestDiffusion, (int64_t) d + 2);
    const auto diffusionSize = ringSizeFor (longestDiffusion);

    // The left channel's total delay is the longer of the two, so sizing for it covers the right
    // as well. Onset 100, left delay 50 and a tap of 900 need 1052 slots and get 2048.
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

    lineLow.setCoefficients (voicing.lineLow);
    lineHigh.setCoefficients (voicing.lineHigh);
    inputLow.setCoefficients (voicing.inputLow);
    inputHigh.setCoefficients (voicing.inputHigh);
    for (size_t stage = 0; stage < (size_t) tailStageCount; ++stage)
    {
        diffusionLow[stage].setCoefficients (voicing.diffusionLow[stage]);
        diffusionHigh[stage].setCoefficients (voicing.diffusionHigh[stage]);
        // Stored transposed, so that the six row entries of a column lie next to each other and
        // load as vectors.
        for (size_t r = 0; r < (size_t) tailLineCount; ++r)
            for (size_t k = 0; k < (size_t) tailLineCount; ++k)
                mixColumns[stage][k][r] = voicing.mixMatrix[stage][r][k];
    }

    // Taps resolved once: ring, line slot and the whole delay (a tap's own plus its channel's).
    const auto onsetL = (uint32_t) (voicing.onsetDelay + voicing.leftInputDelay);
    const auto onsetR = (uint32_t) voicing.onsetDelay;
    inputTaps.clear();
    for (const auto& tap : voicing.inputTaps)
        inputTaps.push_back ({ tap.input == 0 ? inputRingL.data() : inputRingR.data(),
                               (uint32_t) tap.delay + (tap.input == 0 ? onsetL : onsetR), tap.gain,
                               (tap.target == 0 ? 0 : (size_t) tailLineCount) + (size_t) tap.line % tailLineCount });
    for (auto& taps : outputTaps)
        taps.clear();
    // Channel 0 goes left and any other right. Source 0 reads what was written back to the line,
    // any other the signal after damping but before diffusion.
    for (const auto& tap : voicing.outputTaps)
    {
        const auto line = (size_t) tap.line % tailLineCount;
        outputTaps[tap.channel == 0 ? 0 : 1].push_back ({ tap.source == 0 ? lineBuffers[line].data() : dampedBuffers[line].data(),
                                                          (uint32_t) tap.delay, tap.gain, 0 });
    }
    // The rings are already zero here, but the filter histories and the counter of an earlier
    // voicing are not.
    clear();
}

// Coefficients, masks and resolved taps survive, so the network can play on without another
// prepare().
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

    for (auto* bank : { &lineLow, &lineHigh, &inputLow, &inputHigh })
        bank->clear();
    for (size_t stage = 0; stage < (size_t) tailStageCount; ++stage)
    {
        diffusionLow[stage].clear();
        diffusionHigh[stage].clear();
    }
    sampleCounter = 0;
}

// The network is linear, so scaling all stored signal makes the remaining tail sound as if its
// past input had been scaled. Missing one ring or filter history would leave part of the tail at
// its old level.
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

    for (auto* bank : { &lineLow, &lineHigh, &inputLow, &inputHigh })
        bank->scale (s);
    for (size_t stage = 0; stage < (size_t) tailStageCount; ++stage)
    {
        diffusionLow[stage].scale (s);
        diffusionHigh[stage].scale (s);
    }
}

void TailNetwork::process (const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // prepare() gives this ring at least two slots, so empty means it has not run; the reads below
    // would then index empty vectors.
    if (inputRingL.empty()) // never prepared: nothing to play
    {
        std::fill (outL, outL + numSamples, 0.0);
        if (outR != nullptr)
            std::fill (outR, outR + numSamples, 0.0);
        return;
    }

#if QM_HAS_AVX2_KERNELS
    if (fusedKernel)
    {
        processFused (inL, inR, outL, outR, numSamples);
        return;
    }
#endif
    processPlain (inL, inR, outL, outR, numSamples);
}

// With AVX2 the per-line loops over six doubles take one 256-bit and one 128-bit step instead of
// three 128-bit ones; neither rounds differently from the baseline.
QMFX_AVX2_CLONES
void TailNetwork::processPlain (const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept
{
    run (inL, inR, outL, outR, numSamples);
}

#if QM_HAS_AVX2_KERNELS
// The same network with fused multiply-adds: each a * b + c rounds once, so it differs from the
// plain build in the last bits only.
QM_AVX2_FMA_KERNEL
void TailNetwork::processFused (const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept
{
    run (inL, inR, outL, outR, numSamples);
}
#endif

// Inlined by force so that the body is compiled inside each kernel with that kernel's instruction
// set. Both inputs of a sample are read before its outputs are written, so an output may share a
// buffer with an input.
inline __attribute__ ((always_inline)) void TailNetwork::run (const double* inL, const double* inR, double* outL, double* outR,
                                                              int numSamples) noexcept
{
    const auto& v = voicing;
    const auto onsetL = (uint32_t) (v.onsetDelay + v.leftInputDelay);
    const auto onsetR = (uint32_t) v.onsetDelay;
    constexpr auto lines = (size_t) tailLineCount;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto n = (uint32_t) sampleCounter & counterMask;

        // Written before it is read, so a total delay of 0 passes the current sample.
        inputRingL[n & inputRingMask] = inL[i];
        inputRingR[n & inputRingMask] = inR != nullptr ? inR[i] : 0.0;

        // The unsigned subtraction may wrap, and the mask still finds the right slot: with 8
        // slots, n = 2 and a delay of 5, the difference of -3 masks to 5.
        const auto left = inputRingL[(n - onsetL) & inputRingMask];
        const auto right = inputRingR[(n - onsetR) & inputRingMask];
        // Slots 0..5 enter before each line, 6..11 go straight into the line buffers.
        std::array<double, 2 * tailLineCount> feed { left, right, right, left, left, right };
        // Slots 6..11 start at zero, so only taps can put signal there; in slots 0..5 taps add to
        // the direct feed.
        for (const auto& tap : inputTaps)
            feed[tap.slot] += tap.ring[(n - tap.delay) & inputRingMask] * tap.gain;

        PerLine x;
        std::copy (feed.begin(), feed.begin() + tailLineCount, x.begin());
        // Only the feed entering before the lines is coloured; slots 6..11 bypass these filters.
        if (v.inputColourOn != 0)
        {
            inputLow.process (x);
            inputHigh.process (x);
        }
        // The read comes before this sample's write-back, which closes the loop. New input is
        // added after the line gain but before the damping, so it is damped on its first pass too.
        PerLine y;
        for (size_t j = 0; j < lines; ++j)
            y[j] = lineBuffers[j][(n - (uint32_t) v.lineDelay[j]) & lineMask] * v.lineGain[j] + x[j];
        lineLow.process (y);
        lineHigh.process (y);
        for (size_t j = 0; j < lines; ++j)
            dampedBuffers[j][n & lineMask] = y[j];

        // Each stage is a lattice: p is the delayed, attenuated and damped signal, w goes through
        // the matrix into the rings, and coef * w + p goes on to the next stage. With one lane,
        // coef 0.5, no loss and no mixing, an impulse gives 0.5, then 0.75 one delay later, then
        // -0.375; the squares sum to 1.
        for (size_t s = 0; s < (size_t) tailStageCount; ++s)
        {
            const auto coef = v.diffusionCoef[s];
            auto& buffers = diffusionBuffers[s];
            PerLine p, w;
            for (size_t j = 0; j < lines; ++j)
                p[j] = buffers[j][(n - (uint32_t) v.diffusionDelay[s][j]) & diffusionMask] * v.diffusionGain[s][j];
            diffusionLow[s].process (p);
            diffusionHigh[s].process (p);
            for (size_t j = 0; j < lines; ++j)
                w[j] = y[j] - coef * p[j];

            // Every row's sum runs over the columns in order, as a dot product per row would; the
            // rows advance together so each step is a vector operation.
            // Rows 0-3 and 4-5 as two vectors held in registers for the whole sum.
            static_assert (tailLineCount == 6, "the rows split as four and two");
            Double4 rowsLow {};
            Double2 rowsHigh {};
            for (size_t k = 0; k < lines; ++k)
            {
                Double4 columnLow;
                Double2 columnHigh;
                // Copied because the arrays need only the alignment of double, while dereferencing
                // a Double4 pointer would assume more.
                std::memcpy (&columnLow, mixColumns[s][k].data(), sizeof columnLow);
                std::memcpy (&columnHigh, mixColumns[s][k].data() + 4, sizeof columnHigh);
                rowsLow += columnLow * w[k];
                rowsHigh += columnHigh * w[k];
            }
            // The rings are written only after all six delayed values have been read, since every
            // row depends on every line.
            for (size_t r = 0; r < 4; ++r)
                buffers[r][n & diffusionMask] = rowsLow[r];
            for (size_t r = 4; r < lines; ++r)
                buffers[r][n & diffusionMask] = rowsHigh[r - 4];
            for (size_t j = 0; j < lines; ++j)
                y[j] = coef * w[j] + p[j];
        }

        // Must come before the output taps, so that a tap with delay 0 hears the current sample.
        for (size_t j = 0; j < lines; ++j)
            lineBuffers[j][n & lineMask] = y[j] + feed[lines + j];

        // One running sum per channel in a register: a sum indexed by channel would go through
        // memory and wait on the previous tap's store.
        double o[2];
        for (size_t c = 0; c < 2; ++c)
        {
            double sum = 0.0;
            for (const auto& tap : outputTaps[c])
                sum += tap.ring[(n - tap.delay) & lineMask] * tap.gain;
            o[c] = sum;
        }
        // The level is applied outside the feedback loop, so it changes loudness but not decay.
        outL[i] = o[0] * v.tailLevel;
        if (outR != nullptr)
            outR[i] = o[1] * v.tailLevel;

        ++sampleCounter;
    }
}
} // namespace vessarin::dsp
