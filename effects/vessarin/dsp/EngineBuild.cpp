/*
 * Builds a ready-to-run reverb engine from a design: early reflections, then a tail, then
 * predelay, gate, work buffers and live levels. For the kinds with a recorded head, buildHead
 * makes windowed responses and subtractTail takes the network's own response out of them, so that
 * convolver and network together crossfade from one to the other. buildEngine gives up as soon as
 * a part fails or a stop is asked for, and the engine is then only partly filled. Sizes and
 * coefficients are set before the closing reset and setParams.
 */
#include "effects/vessarin/dsp/Engine.h"

#include "effects/vessarin/dsp/EarlyReflections.h"
#include "effects/vessarin/dsp/ResonantTaps.h"
#include "effects/vessarin/dsp/TailVoicingFit.h"

#include <algorithm>
#include <cmath>

namespace vessarin::dsp
{
namespace
{
constexpr double predelayRingSeconds = 0.161;
constexpr double levelTimeConstantSeconds = 0.02;
constexpr double predelayFadeSeconds = 0.02;

// A null pointer means the build is never stopped. Relaxed order is enough, as the flag announces
// no other data.
bool stopAsked (const std::atomic<bool>* shouldStop) noexcept
{
    return shouldStop != nullptr && shouldStop->load (std::memory_order_relaxed);
}

std::vector<float> toFloat (const std::vector<double>& v)
{
    return { v.begin(), v.end() };
}

int32_t roundHalfEven (double x) noexcept
{
    return std::isfinite (x) ? (int32_t) std::nearbyint (x) : 0;
}

/** Runs a scratch copy of the tail for n samples from a unit impulse on one input, and takes
    window x response from the two head responses of that input. Checks `shouldStop` between
    blocks: the responses can be seconds long. */
bool subtractTail (const TailVoicing& voicing, bool rightInput, const std::vector<double>& window,
                   std::vector<double>& toLeft, std::vector<double>& toRight, const std::atomic<bool>* shouldStop)
{
    // A separate network takes the impulse, so the engine's own tail keeps no trace of it.
    TailNetwork scratch;
    scratch.prepare (voicing);
    const auto n = (int) window.size();
    constexpr int block = 4096;
    std::vector<double> in (block, 0.0), silence (block, 0.0), outL (block), outR (block);
    for (int offset = 0; offset < n; offset += block)
    {
        if (stopAsked (shouldStop))
            return false;
        const auto m = std::min (block, n - offset);
        // Only the very first sample is 1; later blocks set it back to 0, or each block would fire
        // another impulse.
        in[0] = offset == 0 ? 1.0 : 0.0;
        scratch.process (rightInput ? silence.data() : in.data(), rightInput ? in.data() : silence.data(),
                         outL.data(), outR.data(), m);
        for (int i = 0; i < m; ++i)
        {
            const auto k = (size_t) (offset + i);
            // With head h, network response t and window w, the residual is w x h - w x t. Adding
            // the running network gives w x h + (1 - w) x t: at w = 0.25 that is a quarter head
            // and three quarters network.
            toLeft[k] -= window[k] * outL[(size_t) i];
            toRight[k] -= window[k] * outR[(size_t) i];
        }
    }
    return true;
}
} // namespace

namespace
{
std::atomic<int> enginesAlive { 0 };
}

// Copying is deleted, so these two keep the count exact. It is atomic because engines may be made
// and read on different threads.
Engine::Engine() { ++enginesAlive; }
Engine::~Engine() { --enginesAlive; }

int Engine::liveCount() noexcept
{
    return enginesAlive.load();
}

bool Engine::buildHead (double fs, std::vector<double>& ll, std::vector<double>& lr,
                        std::vector<double>& rl, std::vector<double>& rr, std::vector<double>& window) const
{
    const auto headSec = design.headMs / 1000.0;
    const auto fadeSec = design.crossfadeMs / 1000.0;
    // Covers head and crossfade, capped at 14 s or 2.2 times the decay time plus 1 s. A 400 ms
    // head with a 100 ms fade at 48 kHz needs about 24001 samples. The 64-bit products are limited
    // before they narrow to int.
    const auto n = (int) std::max<int64_t> (0, std::min<int64_t> ((int64_t) ((headSec + fadeSec) * fs) + 1,
                                                                (int64_t) (std::min (14.0, 2.2 * design.time + 1.0) * fs)));
    // The true skips the high-frequency law, so the head keeps only the shape of its set.
    auto build = [&] (const std::string& setName, std::array<std::vector<double>, 4>& out)
    {
        return buildEarlyReflections (setName, design.typeName, design.trebleFreq, true, fs, n,
                                      out[0], out[1], out[2], out[3]);
    };

    std::array<std::vector<double>, 4> head;
    const auto& table = design.headTable;
    if (table.empty())
    {
        if (! build (design.headName, head))
            return false;
    }
    else
    {
        if (table.size() < 2)
            return false;
        // Decays outside the table use its nearest end instead of extrapolating. The entries must
        // be sorted by decayKey for this and for the search below.
        const auto t = std::clamp (design.decay, table.front().decayKey, table.back().decayKey);
        const auto above = std::upper_bound (table.begin(), table.end(), t,
                                             [] (double value, const HeadTableEntry& e) { return value < e.decayKey; });
        // Picks the last entry whose key is not above t, but leaves room for a right-hand
        // neighbour. With keys 1, 2 and 4, t = 3 gives i = 1 and g = 0.5; t = 4 would give i = 2,
        // is held at 1, and gets g = 1.
        const auto i = (size_t) std::clamp<std::ptrdiff_t> ((above - table.begin()) - 1, 0, (std::ptrdiff_t) table.size() - 2);
        const auto g = (t - table[i].decayKey) / (table[i + 1].decayKey - table[i].decayKey);
        if (! build (table[i].setName, head))
            return false;
        for (auto& h : head)
            for (auto& x : h)
                x *= 1.0 - g;
        // Exactly on a lower key the upper set has no weight, so it is not built.
        if (g > 0.0)
        {
            std::array<std::vector<double>, 4> upper;
            if (! build (table[i + 1].setName, upper))
                return false;
            for (size_t c = 0; c < 4; ++c)
                for (size_t k = 0; k < head[c].size() && k < upper[c].size(); ++k)
                    head[c][k] += g * upper[c][k];
        }
    }

    window.assign ((size_t) n, 0.0);
    // The fade is centred on the end of the head: with 400 ms and a 100 ms fade the window is 1 up
    // to 350 ms, 0.5 at 400 ms and 0 from 450 ms.
    for (int k = 0; k < n; ++k)
        window[(size_t) k] = 1.0 - std::clamp ((k / fs - (headSec - fadeSec / 2.0)) / fadeSec, 0.0, 1.0);

    std::array<std::vector<double>*, 4> outputs { &ll, &lr, &rl, &rr };
    // The caller's vectors are replaced only here, after the builds have succeeded. Their order
    // must match the order in which build fills its array.
    for (size_t c = 0; c < 4; ++c)
    {
        head[c].resize ((size_t) n, 0.0);
        for (size_t k = 0; k < (size_t) n; ++k)
            head[c][k] *= window[k];
        *outputs[c] = std::move (head[c]);
    }
    return true;
}

bool buildEngine (Engine& e, const Design& design, double fs, bool stereo, const std::atomic<bool>* shouldStop)
{
    // Must come first: buildHead and designEcho take the design from the engine.
    e.design = design;
    e.sampleRate = fs;
    e.stereo = stereo;
    e.blockSize = Engine::maxBlockSize;
    e.earlyOn = false;

    if (design.erKind != 0)
    {
        std::vector<double> ll, lr, rl, rr;
        // Kind 1 computes 0.6 s of resonant taps; other nonzero kinds read a tap set from the
        // pack, where erAtPreset decides whether the high-frequency law is left out.
        if (design.erKind == 1)
        {
            buildResonantTaps (design.size, design.time, design.trebleFreq, fs, (int) (0.6 * fs), ll, lr, rl, rr);
        }
        else if (! buildEarlyReflections (design.erSetName, design.typeName, design.trebleFreq, design.erAtPreset,
                                          fs, (int) (fs * design.erSeconds), ll, lr, rl, rr))
        {
            return false;
        }
        e.earlyConvolver.load (toFloat (ll), toFloat (lr), toFloat (rl), toFloat (rr), stereo);
        e.earlyOn = true;
    }
    if (stopAsked (shouldStop))
        return false;

    e.erSendGain = design.feedbackK;
    e.erShare = design.diffusion / 100.0;
    e.tailOn = e.echoOn = e.residualOn = false;

    if (design.tailKind == 1)
    {
        EchoVoicing voicing;
        if (! designEcho (e.design, fs, voicing))
            return false;
        e.echo.prepare (voicing);
        e.echoOn = true;
    }
    else
    {
        TailVoicing voicing;
        if (! fitTailVoicing (design.tailNet, design, fs, voicing))
            return false;
        e.tail.prepare (voicing);
        e.tailOn = true;

        // Kind 2 runs the same network, plus a convolver for what the head has beyond it.
        if (design.tailKind == 2)
        {
            std::vector<double> ll, lr, rl, rr, window;
            if (stopAsked (shouldStop) || ! e.buildHead (fs, ll, lr, rl, rr, window))
                return false;
            // An impulse on the left corrects LL and LR, one on the right RL and RR. This is done
            // in double and before loading, so the small differences are rounded to float only
            // once.
            if (! subtractTail (voicing, false, window, ll, lr, shouldStop)
                || ! subtractTail (voicing, true, window, rl, rr, shouldStop))
                return false;
            e.residualConvolver.load (toFloat (ll), toFloat (lr), toFloat (rl), toFloat (rr), stereo);
            e.residualOn = true;
        }
    }
    if (stopAsked (shouldStop))
        return false;

    // A power of two lets a mask wrap the index. At 48 kHz, 0.161 s plus 4 spare samples needs
    // about 7732 slots and gets 8192.
    int32_t ringLength = 1;
    while (ringLength < (int32_t) std::ceil (predelayRingSeconds * fs) + 4)
        ringLength *= 2;
    e.ringMask = ringLength - 1;
    for (auto& ring : e.predelayRings)
        ring.assign ((size_t) ringLength, 0.0);

    e.gateOn = design.decay < 3.5;
    if (e.gateOn)
    {
        e.gateRate = design.decayRate;
        e.gateInputCut = design.decayJump;
        e.gateSmoothing = 1.0;
        e.gateWindowLength = std::max (1, roundHalfEven (design.detectorWindowMs * 0.001 * fs));
        auto hold = design.decayHold;
        // Shortens the hold by delays the gate adds itself: the time to fall 1 dB, the detector's
        // closing time and its window. 0.5 s at 20 dB per second, with 10 ms and 5 ms, leaves 0.5
        // - 0.05 - 0.015 = 0.435 s, or 20880 samples at 48 kHz. The result does not go below 0,
        // and a hold that is not finite stays endless.
        if (std::isfinite (hold))
            hold = std::max (0.0, hold - (e.gateRate > 0.0 ? 1.0 / e.gateRate : 0.0)
                                      - (design.detectorCloseMs + design.detectorWindowMs) * 0.001);
        const bool endless = ! std::isfinite (hold);
        e.gateHoldSamples = endless ? 1e18 : hold * fs;
        e.gateHold = hold;
        // One-pole coefficients that cover about 63% of a step in the given time: 10 ms at 48 kHz
        // gives about 0.0021.
        e.gateCloseCoef = 1.0 - std::exp (-1.0 / (design.detectorCloseMs * 0.001 * fs));
        e.gateOpenCoef = 1.0 - std::exp (-1.0 / (design.detectorOpenMs * 0.001 * fs));
        // Divided by 10, not 20, because it is a power: -60 dB becomes 0.000001.
        e.gateThreshold = std::pow (10.0, design.detectorThresholdDb / 10.0);
        e.gateWindow.assign ((size_t) e.gateWindowLength, 0.0);
    }

    // Sized for the largest block now, so that processing need not allocate.
    const auto block = (size_t) e.blockSize;
    for (auto* v : { &e.inL, &e.inR, &e.erL, &e.erR, &e.residualL, &e.residualR })
        v->assign (block, 0.0f);
    for (auto* v : { &e.dryL, &e.dryR, &e.tailInL, &e.tailInR, &e.tailOutL, &e.tailOutR, &e.gateDb })
        v->assign (block, 0.0);

    EngineParams live;
    live.lowFreq = design.lowEqFreq;
    live.lowGainDb = design.lowEqGain;
    live.highFreq = design.highEqFreq;
    live.highGainDb = design.highEqGain;
    live.earlyDb = design.earlyDb;
    // The correction is taken off in dB: a tail at -6 with a correction of 2 starts at -8.
    live.tailDb = design.tailDb - design.tailLevelCorrection;
    live.outputDb = design.outputDb;
    live.wetPercent = design.wetdry;
    live.predelayMs = design.predelay;

    e.smoothCoef = 1.0 - std::exp (-1.0 / (levelTimeConstantSeconds * fs));
    e.fadeLength = std::max (1, (int) (predelayFadeSeconds * fs));
    e.reset();
    // Immediate, so the engine starts at the design's levels and predelay instead of gliding there
    // from the defaults.
    e.setParams (live, true);
    return true;
}
} // namespace vessarin::dsp
