/*
 * Turns dry input into the early and tail sound of the engine, sample by sample. process cuts each
 * host block at the engine's own grid and hands the pieces to processSegment, which runs input
 * gain and shelves, early reflections, predelay rings, gate, tail or echo, residual and the output
 * mix in that order. setParams stores targets, and processSegment eases towards them unless the
 * immediate form has already jumped there. reset clears the signal memory but leaves the
 * parameters and the smoothed gains as they are.
 */
#include "effects/vessarin/dsp/Engine.h"

#include "effects/vessarin/dsp/Shelves.h"

#include <algorithm>
#include <cmath>

namespace vessarin::dsp
{
namespace
{
constexpr double silentLevelDb = -40.0; // at or below: the path's gain is exactly 0
constexpr double gateRenormaliseDb = 100.0;

// The gain steps rather than fades to zero at the floor: -39.9 dB still gives about 0.0101, -40 dB
// gives exactly 0.
double levelGain (double db) noexcept
{
    return db <= silentLevelDb ? 0.0 : std::pow (10.0, db / 20.0);
}

int32_t predelaySamples (double ms, double sampleRate) noexcept
{
    // Written as a negated comparison so that NaN gives 0 along with zero and negative values. 10
    // ms at 48000 Hz gives 480 samples.
    if (! (ms > 0.0))
        return 0;
    // Held to a second before the conversion: the ring's reach clamps it further.
    return (int32_t) std::nearbyint (std::min (ms, 1000.0) * sampleRate / 1000.0);
}
} // namespace

void Engine::setParams (const EngineParams& p, bool immediate) noexcept
{
    params = p;
    // The correction goes in before levelGain applies its floor, so the floor acts on the sum: a
    // tail of -38 dB with a correction of -3 dB is -41 dB and silent.
    params.tailDb = p.tailDb + design.tailLevelCorrection;

    lowShelfOn = std::abs (params.lowGainDb) > 1e-9;
    if (lowShelfOn)
        lowShelf = shelfCoefficients (true, params.lowFreq, params.lowGainDb, sampleRate);
    highShelfOn = std::abs (params.highGainDb) > 1e-9;
    if (highShelfOn)
        highShelf = shelfCoefficients (false, params.highFreq, params.highGainDb, sampleRate);

    // The rings hold ceil(0.161 s) + 4 samples: longer predelays are held at the ring's reach.
    const auto d = std::min (predelaySamples (params.predelayMs, sampleRate), std::max (ringMask - 1, 0));
    // Without immediate, only the targets change here: processSegment then smooths the gains and
    // crossfades to the new delay.
    if (immediate)
    {
        earlyGain = levelGain (params.earlyDb);
        tailGain = levelGain (params.tailDb);
        outputGain = std::pow (10.0, params.outputDb / 20.0);
        currentDelay = targetDelay = d;
        fadeRemaining = 0;
    }
    else if (d != targetDelay)
    {
        // A change that arrives during a fade waits for that fade to end. If several arrive, only
        // the last one is faded to.
        targetDelay = d;
    }
}

void Engine::reset() noexcept
{
    if (earlyOn)
        earlyConvolver.reset();
    if (tailOn)
        tail.clear();
    if (echoOn)
        echo.clear();
    if (residualOn)
        residualConvolver.reset();

    for (auto& ring : predelayRings)
        std::fill (ring.begin(), ring.end(), 0.0);
    writeIndex = 0;
    fadeRemaining = 0;
    eqState = {};
    outputPower = 0.0;
    samplePosition = 0;

    if (! gateOn)
        return;

    std::fill (gateWindow.begin(), gateWindow.end(), 0.0);
    gateWindowIndex = 0;
    gateQuietCount = 0;
    gateDetector = gateMeanSquare = gateState = gateTotalDb = 0.0;

    // The gate starts as after (hold + 0.1 s) of silence. Those quiet steps leave the state at 0
    // until the count passes the hold, then close it geometrically, so the state is computed in
    // one step rather than by running seconds of steps on the audio thread.
    const auto h = std::isfinite (gateHold) ? gateHold : 0.0;
    // A hold that is negative enough makes this zero or less, and the gate then starts open with
    // its state at 0.
    const auto m = (int64_t) ((h + 0.1) * sampleRate);
    if (m <= 0)
        return;
    gateQuietCount = m;
    // Mirrors the test in gateGainFor, where the count must exceed the hold before closing starts.
    // With m = 28800 and a hold of 24000 samples, 24000 steps stay open and 4800 close.
    const auto heldSteps = gateHoldSamples >= (double) m ? m : (int64_t) std::floor (std::max (gateHoldSamples, 0.0));
    const auto closingSteps = m - heldSteps;
    if (closingSteps > 0)
        gateState = 1.0 - std::pow (1.0 - gateCloseCoef, (double) closingSteps);
    // The window is all zeros, so only the index has to land where m single steps would have left
    // it.
    gateWindowIndex = (int32_t) (m % std::max (gateWindowLength, 1));
}

// Moves the gate on by one sample and returns the gain for the tail feed. The feed is raised by
// gateTotalDb and processSegment takes the current total off the tail's output, so sound fed at a
// total of 30 dB and heard at 36 dB has lost 6 dB. This steepens the decay without touching the
// network's coefficients.
double Engine::gateGainFor (double delayedDryL, double delayedDryR) noexcept
{
    const auto x = delayedDryL + delayedDryR;
    gateDetector += (x - gateDetector) * gateSmoothing;

    const auto squared = gateDetector * gateDetector;
    // A running mean: the newest square replaces the oldest, so the cost does not grow with the
    // window. Rounding in this sum can leave it just below zero, hence the clamp that follows.
    gateMeanSquare += (squared - gateWindow[(size_t) gateWindowIndex]) / gateWindowLength;
    gateWindow[(size_t) gateWindowIndex] = squared;
    gateWindowIndex = (gateWindowIndex + 1) % gateWindowLength;
    if (gateMeanSquare < 0.0)
        gateMeanSquare = 0.0;

    double target = 0.0;
    if (gateMeanSquare > gateThreshold)
    {
        gateQuietCount = 0;
    }
    else
    {
        ++gateQuietCount;
        target = (double) gateQuietCount > gateHoldSamples ? 1.0 : 0.0;
    }
    // State 0 is open and 1 is closed. A target above the state means closing, so the two
    // directions have their own speeds.
    gateState += (target - gateState) * (target > gateState ? gateCloseCoef : gateOpenCoef);
    // gateRate is in dB per second: a fully closed gate adds the whole of it over sampleRate
    // steps.
    gateTotalDb += gateState * gateRate / sampleRate;
    return std::pow (10.0, (gateTotalDb - gateState * gateInputCut) / 20.0);
}

void Engine::process (const float* srcL, const float* srcR, float* dstL, float* dstR, int n,
                      const float* inputGain) noexcept
{
    // At most blockSize samples are handled per call; the caller must split longer blocks. With no
    // input buffers allocated the outputs are left unwritten.
    n = std::clamp (n, 0, blockSize);
    if (n == 0 || inL.empty())
        return;

    // Segments end on the engine's own 512-sample grid, so the gate's renormalisation falls on
    // the same samples however the host cuts its blocks, and the output does not depend on it.
    for (int offset = 0; offset < n;)
    {
        // With a 512-sample grid, position 500 and 100 samples to do, the first segment has 12
        // samples and ends on the grid, and the second has 88.
        const auto toGrid = blockSize - (int) (samplePosition % blockSize);
        const auto m = std::min (n - offset, toGrid);
        processSegment (srcL + offset, srcR != nullptr ? srcR + offset : nullptr, dstL + offset,
                        dstR != nullptr ? dstR + offset : nullptr, m,
                        inputGain != nullptr ? inputGain + offset : nullptr,
                        (samplePosition + m) % blockSize == 0);
        samplePosition += m;
        offset += m;
    }
}

void Engine::processSegment (const float* srcL, const float* srcR, float* dstL, float* dstR, int n,
                             const float* inputGain, bool onGrid) noexcept
{
    const auto earlyTarget = levelGain (params.earlyDb);
    const auto tailTarget = levelGain (params.tailDb);
    const auto outputTarget = std::pow (10.0, params.outputDb / 20.0);
    const bool readRight = stereo && srcR != nullptr;

    // Input stage: gain, low shelf, high shelf.
    for (int i = 0; i < n; ++i)
    {
        const auto g = inputGain != nullptr ? (double) inputGain[i] : 1.0;
        auto xL = (double) srcL[i] * g;
        auto xR = readRight ? (double) srcR[i] * g : 0.0;
        if (lowShelfOn)
        {
            xL = eqState[0].process (lowShelf, xL);
            if (stereo)
                xR = eqState[1].process (lowShelf, xR);
        }
        if (highShelfOn)
        {
            xL = eqState[2].process (highShelf, xL);
            if (stereo)
                xR = eqState[3].process (highShelf, xR);
        }
        // The double copy feeds the tail and the gate; the early convolver takes the float copy.
        dryL[(size_t) i] = xL;
        dryR[(size_t) i] = xR;
        inL[(size_t) i] = (float) xL;
        inR[(size_t) i] = (float) xR;
    }

    if (earlyOn)
    {
        earlyConvolver.process (inL.data(), stereo ? inR.data() : nullptr, erL.data(), stereo ? erR.data() : nullptr, n);
        if (! stereo)
            std::fill (erR.begin(), erR.begin() + n, 0.0f);
    }
    else
    {
        std::fill (erL.begin(), erL.begin() + n, 0.0f);
        std::fill (erR.begin(), erR.begin() + n, 0.0f);
    }

    // Tail feed through the predelay rings, then the gate.
    const auto a = std::sqrt (1.0 - erShare);
    // The squares of the two shares add up to 1 before erSendGain: an erShare of 0.36 gives 0.8
    // for the dry part and 0.6 for the early part.
    const auto b = std::sqrt (erShare) * erSendGain;
    auto& feedRingL = predelayRings[0];
    auto& feedRingR = predelayRings[1];
    auto& dryRingL = predelayRings[2];
    auto& dryRingR = predelayRings[3];
    for (int i = 0; i < n; ++i)
    {
        const auto k = (size_t) i;
        feedRingL[(size_t) writeIndex] = (double) erL[k] * b + dryL[k] * a;
        feedRingR[(size_t) writeIndex] = stereo ? (double) erR[k] * b + dryR[k] * a : 0.0;
        dryRingL[(size_t) writeIndex] = dryL[k];
        dryRingR[(size_t) writeIndex] = dryR[k];

        // The rings are written before they are read, so a delay of 0 returns the current sample.
        if (fadeRemaining == 0 && currentDelay != targetDelay)
        {
            fadeRemaining = fadeLength;
            previousDelay = currentDelay;
            currentDelay = targetDelay;
        }

        // The mask wraps negative differences, which needs a power-of-two ring: index 2 with delay
        // 5 and mask 7 reads slot 5.
        const auto now = (size_t) ((writeIndex - currentDelay) & ringMask);
        auto feedL = feedRingL[now], feedR = feedRingR[now];
        auto delayedDryL = dryRingL[now], delayedDryR = dryRingR[now];
        if (fadeRemaining > 0)
        {
            const auto old = (size_t) ((writeIndex - previousDelay) & ringMask);
            // Runs from 1, all old delay, down to 1 / fadeLength, so the delay changes without a
            // jump in the signal.
            const auto w = (double) fadeRemaining / fadeLength;
            feedL = w * feedRingL[old] + (1.0 - w) * feedL;
            feedR = w * feedRingR[old] + (1.0 - w) * feedR;
            delayedDryL = w * dryRingL[old] + (1.0 - w) * delayedDryL;
            delayedDryR = w * dryRingR[old] + (1.0 - w) * delayedDryR;
            --fadeRemaining;
        }
        writeIndex = (writeIndex + 1) & ringMask;

        if (gateOn)
        {
            // The gate listens to the dry signal after the same predelay as the feed, so both stay
            // aligned in time.
            const auto gain = gateGainFor (delayedDryL, stereo ? delayedDryR : 0.0);
            feedL *= gain;
            feedR *= gain;
            // The total moves within a segment, so it is kept per sample for the compensation
            // after the tail has run.
            gateDb[k] = gateTotalDb;
        }
        tailInL[k] = feedL;
        tailInR[k] = feedR;
    }

    if (echoOn)
        echo.process (tailInL.data(), stereo ? tailInR.data() : nullptr, tailOutL.data(), stereo ? tailOutR.data() : nullptr, n);
    else
        tail.process (tailInL.data(), stereo ? tailInR.data() : nullptr, tailOutL.data(), stereo ? tailOutR.data() : nullptr, n);
    if (! stereo)
        std::fill (tailOutR.begin(), tailOutR.begin() + n, 0.0);

    // The residual shares the gated feed, so it must be added before the gate compensation below.
    if (residualOn)
    {
        for (int i = 0; i < n; ++i)
        {
            residualL[(size_t) i] = (float) tailInL[(size_t) i];
            residualR[(size_t) i] = (float) tailInR[(size_t) i];
        }
        residualConvolver.process (residualL.data(), stereo ? residualR.data() : nullptr,
                                   residualL.data(), stereo ? residualR.data() : nullptr, n);
        for (int i = 0; i < n; ++i)
        {
            tailOutL[(size_t) i] += residualL[(size_t) i];
            if (stereo)
                tailOutR[(size_t) i] += residualR[(size_t) i];
        }
    }

    if (gateOn)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto compensation = std::pow (10.0, -gateDb[(size_t) i] / 20.0);
            tailOutL[(size_t) i] *= compensation;
            tailOutR[(size_t) i] *= compensation;
        }
        // Moves the accumulated total into the stored signals, because the feed gain would
        // otherwise grow without limit. At 120 dB the states shrink by 10^-6 and the total
        // restarts at 0, which leaves the output level unchanged. The predelay rings need no
        // scaling, since the gain is applied after them.
        if (onGrid && gateTotalDb > gateRenormaliseDb)
        {
            const auto s = std::pow (10.0, -gateTotalDb / 20.0);
            if (tailOn)
                tail.scaleState (s);
            if (echoOn)
                echo.scaleState (s);
            if (residualOn)
                residualConvolver.scaleState ((float) s);
            gateTotalDb = 0.0;
        }
    }

    double sum = 0.0;
    const auto c = smoothCoef;
    for (int i = 0; i < n; ++i)
    {
        const auto k = (size_t) i;
        earlyGain += (earlyTarget - earlyGain) * c;
        tailGain += (tailTarget - tailGain) * c;
        outputGain += (outputTarget - outputGain) * c;
        const auto left = ((double) erL[k] * earlyGain + tailOutL[k] * tailGain) * outputGain;
        dstL[i] = (float) left;
        sum += left * left;
        if (stereo && dstR != nullptr)
        {
            const auto right = ((double) erR[k] * earlyGain + tailOutR[k] * tailGain) * outputGain;
            dstR[i] = (float) right;
            sum += right * right;
        }
    }
    // Smoothed once per segment whatever its length, from the sum of the squares of the channels
    // written.
    outputPower = 0.9 * outputPower + 0.1 * sum / std::max (n, 1);
}
} // namespace vessarin::dsp
