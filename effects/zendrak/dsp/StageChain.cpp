#include "effects/zendrak/dsp/StageChain.h"

#include "effects/zendrak/dsp/ToneTables.h"
#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zendrak::dsp
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;
// A takeover's voices fade their input in over the engine's colour crossfade.
constexpr double voiceEntryMs = 20.0;

// The output soft clip m - k·m³ rises to its peak at |m| = 1/sqrt(3k) and would fall (and turn
// over) beyond it; there it holds the peak, 2/3 of that input.
constexpr double softClipCube = 0.00158;
const double softClipKnee = 1.0 / std::sqrt (3.0 * softClipCube);
const double softClipPeak = softClipKnee * 2.0 / 3.0;

const FilterSpec voicingSpecs[6] {
    { lowShelf, 45.3059, 0.434234, -1.30031 },  { peaking, 60.9969, 1.30123, 6.14251 },
    { peaking, 192.836, 0.442321, -0.732158 },  { peaking, 1696.51, 0.46206, 6.30522 },
    { highShelf, 4084.68, 0.229061, -0.547921 }, { peaking, 19845.0, 0.354053, -0.578162 },
};

// Per voice pairs (left, right): base delay, sine depth, rate, start phase, drift slope, lowest
// delay, delay span, initial delay.
const VoiceSpec voiceSpecs[3] {
    { 0,
      { { lowShelf, 206.043, 0.496178, -8.69612 }, { highShelf, 4494.05, 0.611511, 3.35811 }, { peaking, 1000.0, 0.7071, 0.0 } },
      -9.86306,
      { 9.76921, 16.4309 }, { 2.60807, 1.76511 }, { 0.2, 0.3 }, { -0.945589, -0.632974 }, { 0.0, 0.0 }, { 0.0, 0.0 },
      { 1.0, 1.0 }, { 0.0, 0.0 } },
    { 1,
      { { lowShelf, 173.52, 0.441185, -10.9362 }, { highShelf, 3973.64, 0.66174, 2.37711 }, { peaking, 38.7151, 0.772, 1.51662 } },
      -9.59103,
      { 0.0, 0.0 }, { 0.0, 0.0 }, { 0.199579, 0.299596 }, { 2.29587, 5.73792 }, { 0.00982346, 0.0102784 },
      { 1.9649, 28.5808 }, { 9.86219, 9.37514 }, { 8.27284, 33.9905 } },
    { 1,
      { { lowShelf, 117.629, 0.47623, -2.80394 }, { highShelf, 1766.8, 0.409455, -0.467109 }, { peaking, 33.4802, 0.3, 2.27475 } },
      -9.80155,
      { 0.0, 0.0 }, { 0.0, 0.0 }, { 0.144296, 0.140663 }, { 5.4157, 2.3655 }, { 0.00583245, 0.0063181 },
      { 2.59524, 2.63301 }, { 6.39502, 7.83478 }, { 6.03875, 7.59961 } },
};

double wrapPhase (double p) noexcept
{
    p -= std::floor (p);
    return p >= 1.0 ? p - 1.0 : p;
}

double triangle (double phase) noexcept
{
    return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
}

// StageChain::clipAndLimit: both channels at once, each lane as the one-channel steps; forced
// inline into the frame.
__attribute__ ((always_inline)) inline qmfx::dsp::Pair clipAndLimitPair (qmfx::dsp::Pair m, qmfx::dsp::Pair& gain, double attack, double release,
                                                                         double ceiling) noexcept
{
    using qmfx::dsp::abs;
    using qmfx::dsp::Pair;
    using qmfx::dsp::select;
    const auto finite = [] (Pair x) noexcept __attribute__ ((always_inline)) { return abs (x) <= Pair (DBL_MAX); };
    // A sum that is not finite stays so, and its sample becomes 0 below.
    const Pair z = select (abs (m) <= Pair (softClipKnee), m - Pair (softClipCube) * m * m * m,
                           select (finite (m), select (m < Pair (0.0), Pair (-softClipPeak), Pair (softClipPeak)), m));
    const Pair az = abs (z);
    const Pair target = select (Pair (ceiling) >= az, Pair (1.0), Pair (ceiling) / az);
    const Pair coefficient = select (gain > target, Pair (attack), Pair (release));
    // A non-finite sum must not poison the limiter's memory; the sample itself becomes 0 below.
    gain = select (finite (target), target + (gain - target) * coefficient, gain);
    const Pair o = gain * z;
    return select (finite (o) && abs (o) > Pair (1e-30), o, Pair (0.0));
}

// A section whose numerator equals its denominator (the 0 dB design), holding no state: its
// output is its input, and its state stays zero.
bool passesThrough (const BiquadCoefficients& c, const qmfx::dsp::BiquadPairState& s) noexcept
{
    return c.b0 == 1.0 && c.b1 == c.a1 && c.b2 == c.a2 && ((s.s1 == qmfx::dsp::Pair (0.0)) && (s.s2 == qmfx::dsp::Pair (0.0))).all();
}

} // namespace

const VoiceSpec& voiceSpec (int colour) noexcept
{
    return voiceSpecs[std::clamp (colour, 1, 3) - 1];
}

void StageChain::prepare (double fs, int delayCapacity)
{
    sampleRate = fs;
    designedBassColour = designedTrebleColour = -1;
    rateIndex = rateIndexFor (fs);
    for (auto& line : lines)
        line.assign ((size_t) std::max (1, delayCapacity + 8), 0.0);
    delayLength = (int) lines[0].size();
    for (int i = 0; i < 8; ++i)
        voicing[i] = i < 6 ? designBiquad (voicingSpecs[i], fs) : BiquadCoefficients {};
    voicingTrim = std::pow (10.0, -0.09572966441922307);
    subShaper.prepare (subShaperSpec(), fs);
    for (int c = 1; c <= 3; ++c)
    {
        distortionShapers[c - 1].prepare (distortionShaperSpec (c), fs);
        compressors[c - 1].prepare (compressorSpec (c), fs);
        const auto& v = voiceSpec (c);
        for (int f = 0; f < 3; ++f)
            voiceFilters[(c - 1) * 3 + f] = designBiquad (v.filters[f], fs);
        voiceGains[c - 1] = std::pow (10.0, v.inputGainDb / 20.0);
    }
    voiceFadeLength = std::max (1, (int) std::lround (0.002 * fs));
    attackCoefficient = 0.0;
    releaseCoefficient = std::exp (-1.0 / (0.02 * fs));
    ceiling = std::pow (10.0, 0.15);
    voiceEntry.prepare (fs, voiceEntryMs);
    redesignCount = 0;
    prerolled = false;
    reset();
}

void StageChain::reset() noexcept
{
    for (auto& s : voicingStages)
        s.reset();
    for (auto& s : toneStages)
        s.reset();
    detector = {};
    for (auto& s : compressorTones)
        s.reset();
    detectorHighPass.reset();
    subState.reset();
    distortionState.reset();
    clearVoicePath();
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0);
    voiceEntry.setTarget (true);
    voiceEntry.snap();
    writeIndex = 0;
    limiterGain[0] = limiterGain[1] = 1.0;
    if (prerolled)
    {
        std::copy (std::begin (prerolledDrift), std::end (prerolledDrift), drift);
        std::copy (std::begin (prerolledPhases), std::end (prerolledPhases), phases);
    }
    else
    {
        for (auto& d : drift)
            d = {};
        setModulationTime (0.0);
    }
}

void StageChain::clearVoicePath() noexcept
{
    for (auto& s : voiceStages)
        s.reset();
    voicePathClear = true;
}

void StageChain::takeOverFrom (const StageChain& o, const int (&newColours)[numColours]) noexcept
{
    const auto sameRunning = [&o, &newColours] (int stage, int lowest) {
        return o.colours[stage] >= lowest && o.colours[stage] <= 3 && o.colours[stage] == newColours[stage];
    };
    const auto compressing = [] (int c) { return c >= 1 && c <= 3; };

    // The voicing never changes and always runs: its state is exactly what this chain would hold.
    std::copy (std::begin (o.voicingStages), std::end (o.voicingStages), voicingStages);
    // The coefficients come with the colours they were designed for, so a changed colour is
    // redesigned at this chain's first frame.
    bassCoefficients = o.bassCoefficients;
    trebleCoefficients = o.trebleCoefficients;
    bassDesignValue = o.bassDesignValue;
    trebleDesignValue = o.trebleDesignValue;
    designedBassColour = o.designedBassColour;
    designedTrebleColour = o.designedTrebleColour;
    toneStages[0] = sameRunning (bassColour, 1) ? o.toneStages[0] : qmfx::dsp::BiquadPairState {};
    toneStages[1] = sameRunning (trebleColour, 1) ? o.toneStages[1] : qmfx::dsp::BiquadPairState {};

    // The detector's reduction is a level in dB whatever the colour, so any running colour primes
    // the next; one that was not running holds a level from the past.
    detector = compressing (o.colours[compressColour]) && compressing (newColours[compressColour]) ? o.detector : DetectorState {};
    const bool sameCompressor = sameRunning (compressColour, 1);
    for (int t = 0; t < 4; ++t)
        compressorTones[t] = sameCompressor ? o.compressorTones[t] : qmfx::dsp::BiquadPairState {};
    detectorHighPass = sameCompressor ? o.detectorHighPass : qmfx::dsp::BiquadPairState {};

    if (sameRunning (subColour, 1))
        subState = o.subState;
    else
        subState.reset();
    if (sameRunning (distortionColour, 1))
        distortionState = o.distortionState;
    else
        distortionState.reset();

    if (sameRunning (pitchColour, 1))
    {
        std::copy (std::begin (o.voiceStages), std::end (o.voiceStages), voiceStages);
        voicePathClear = false;
    }
    else
    {
        clearVoicePath();
    }
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0);
    voiceEntry.setTarget (false);
    voiceEntry.snap();
    voiceEntry.setTarget (true);

    // The voices' clocks and the limiter carry on as they are.
    std::copy (std::begin (o.drift), std::end (o.drift), drift);
    std::copy (std::begin (o.phases), std::end (o.phases), phases);
    writeIndex = o.writeIndex;
    limiterGain[0] = o.limiterGain[0];
    limiterGain[1] = o.limiterGain[1];
    std::copy (std::begin (newColours), std::end (newColours), colours);
}

void StageChain::setModulationTime (double t) noexcept
{
    for (int c = 1; c <= 3; ++c)
    {
        const auto& v = voiceSpec (c);
        for (int voice = 0; voice < 2; ++voice)
        {
            const int k = 2 * (c - 1) + voice;
            phases[k] = wrapPhase (v.startPhase[voice] / twoPi + t * v.rateHz[voice]);
            increments[k] = v.rateHz[voice] / sampleRate;
        }
    }
}

void StageChain::prerollVoices (double t0) noexcept
{
    setModulationTime (t0);
    const long n = std::lround (-t0 * sampleRate);
    for (int c = 1; c <= 3; ++c)
    {
        const auto& v = voiceSpec (c);
        for (int voice = 0; voice < 2; ++voice)
        {
            auto& r = drift[2 * (c - 1) + voice];
            r = {};
            if (v.drifting == 0)
                continue;
            double a = v.initialDelayMs[voice];
            const double top = v.lowestDelayMs[voice] + v.delaySpanMs[voice];
            for (long j = n; j >= 1; --j)
            {
                const double phi = wrapPhase (((double) j / sampleRate + t0) * v.rateHz[voice] + v.startPhase[voice] / twoPi);
                a -= v.driftSlope[voice] * triangle (phi) * 1000.0 / sampleRate;
                if (a > top)
                    a -= v.delaySpanMs[voice] / 2.0;
                else if (a < v.lowestDelayMs[voice])
                    a += v.delaySpanMs[voice] / 2.0;
            }
            r.delayMs = a;
        }
    }
    std::copy (std::begin (drift), std::end (drift), prerolledDrift);
    std::copy (std::begin (phases), std::end (phases), prerolledPhases);
    prerolled = true;
}

void StageChain::updateToneDesigns (double bassValue, double trebleValue) noexcept
{
    const int bc = colours[bassColour];
    if (bc > 0 && (bassValue != bassDesignValue || bc != designedBassColour))
    {
        designedBassColour = bc;
        bassDesignValue = bassValue;
        bassCoefficients = designBiquad (eqPointSpec (toneRows (rateIndex, bassFilter, bc), bassValue), sampleRate);
        ++redesignCount;
    }
    const int tc = colours[trebleColour];
    if (tc > 0 && (trebleValue != trebleDesignValue || tc != designedTrebleColour))
    {
        designedTrebleColour = tc;
        trebleDesignValue = trebleValue;
        trebleCoefficients = designBiquad (eqPointSpec (toneRows (rateIndex, trebleFilter, tc), trebleValue), sampleRate);
        ++redesignCount;
    }
}

double StageChain::readDelayMs (int voice, double ms) const noexcept
{
    double pos = writeIndex - ms * 0.001 * sampleRate;
    while (pos < 0.0)
        pos += delayLength;
    int i = (int) pos;
    const double f = pos - i;
    if (i >= delayLength)
        i -= delayLength;
    const int next = i + 1 == delayLength ? 0 : i + 1;
    const auto& line = lines[voice];
    return (1.0 - f) * line[(size_t) i] + f * line[(size_t) next];
}

double StageChain::voiceOutput (int h, int voice) noexcept
{
    const auto& v = voiceSpec (h);
    const int k = 2 * (h - 1) + voice;
    const double phi = phases[k];
    auto& r = drift[k];
    const double e = triangle (phi) * v.driftSlope[voice] * 1000.0 / sampleRate;
    r.delayMs += e;
    if (r.delayMs > v.lowestDelayMs[voice] + v.delaySpanMs[voice])
    {
        r.fadingDelayMs = r.delayMs;
        r.delayMs -= v.delaySpanMs[voice] / 2.0;
        r.fadeCount = voiceFadeLength;
    }
    else if (r.delayMs < v.lowestDelayMs[voice])
    {
        r.fadingDelayMs = r.delayMs;
        r.delayMs += v.delaySpanMs[voice] / 2.0;
        r.fadeCount = voiceFadeLength;
    }
    if (r.fadeCount > 0)
        r.fadingDelayMs += e;
    double s = readDelayMs (voice, r.delayMs);
    if (r.fadeCount > 0)
    {
        const double theta = (1.0 - (double) r.fadeCount / voiceFadeLength) * (twoPi / 4.0);
        s = std::cos (theta) * readDelayMs (voice, r.fadingDelayMs) + std::sin (theta) * s;
        --r.fadeCount;
    }
    return s;
}

void StageChain::processFrame (double inLeft, double inRight, double& outLeft, double& outRight, const FrameGains& g) noexcept
{
    processChunk (&inLeft, &inRight, &outLeft, &outRight, &g, nullptr, nullptr, 1);
}

// Built for AVX2 beside the baseline (the same bits; the three-operand forms save the copies).
QMFX_AVX2_CLONES void StageChain::processChunk (const double* inLeft, const double* inRight, double* outLeft, double* outRight, const FrameGains* gains,
                               const double* bassValues, const double* trebleValues, int count) noexcept
{
    // Both channels run the same designs, so every stage takes them as one pair (lane 0 left).
    using qmfx::dsp::Pair;
    Pair c[maxChunk], m[maxChunk];

    for (int i = 0; i < count; ++i)
    {
        const auto& g = gains[i];
        if (bassValues != nullptr)
            updateToneDesigns (bassValues[i], trebleValues[i]);
        Pair y = Pair (inLeft[i], inRight[i]) * Pair (g.input);
        for (int k = 0; k < 6; ++k)
            y = voicingStages[k].process (voicing[k], y);
        y = y * Pair (voicingTrim);
        // A knob at 0 runs the 0 dB design, an exact identity, so the state left by the last
        // setting drains through it instead of waiting to come back when the knob moves on.
        // The 0 dB design on a zero state (the knob at 0 since the chain started clean) gives
        // its input back exactly and keeps the state at zero: then it is skipped.
        if (colours[bassColour] > 0 && ! passesThrough (bassCoefficients, toneStages[0]))
            y = toneStages[0].process (bassCoefficients, y);
        if (colours[trebleColour] > 0 && ! passesThrough (trebleCoefficients, toneStages[1]))
            y = toneStages[1].process (trebleCoefficients, y);

        c[i] = y;
    }

    // The compressor in three passes over the chunk: the detector's recurrence alone, then its
    // gains, then the tone sections, so that no frame's long chain (a logarithm, the static
    // curve, an exponential) holds up the next frame's filters.
    const int cc = colours[compressColour];
    if (cc >= 1 && cc <= 3)
    {
        const auto& comp = compressors[cc - 1];
        double reduction[maxChunk];
        for (int i = 0; i < count; ++i)
        {
            Pair s = c[i];
            if (comp.detectorHighPass)
                s = Pair (1.0 - comp.detectorHighPassMix) * c[i]
                    + Pair (comp.detectorHighPassMix) * detectorHighPass.process (comp.detectorHighPassCoefficients, c[i]);
            const double level = std::max (std::abs (s.first()), std::abs (s.second())) * gains[i].compressDrive;
            reduction[i] = comp.gainReductionDb (detector, level);
        }
        for (int i = 0; i < count; ++i)
        {
            // 10^(-gr/20)
            reduction[i] = qmfx::dsp::quickExp (-reduction[i] * 0.11512925464970228) * gains[i].unity * gains[i].compressDrive;
        }
        for (int i = 0; i < count; ++i)
        {
            Pair v = c[i] * Pair (reduction[i]);
            for (int t = 0; t < comp.toneCount; ++t)
                v = compressorTones[t].process (comp.tones[t], v);
            c[i] = v * Pair (comp.makeupGain);
        }
    }
    for (int i = 0; i < count; ++i)
        m[i] = c[i];

    if (colours[subColour] != 0)
    {
        double in[maxChunk] {}, out[maxChunk] {};
        for (int i = 0; i < count; ++i)
            in[i] = (c[i].first() + c[i].second()) * 0.5;
        subShaper.processChunk (subState, in, out, count);
        for (int i = 0; i < count; ++i)
            m[i] = m[i] + Pair (out[i] * gains[i].sub);
    }
    const int dc = colours[distortionColour];
    if (dc >= 1 && dc <= 3)
    {
        Pair out[maxChunk];
        distortionShapers[dc - 1].processChunk (distortionState, c, out, count);
        for (int i = 0; i < count; ++i)
            m[i] = m[i] + out[i] * Pair (gains[i].distortion);
    }

    for (int i = 0; i < count; ++i)
        finishFrame (c[i], m[i], gains[i], outLeft[i], outRight[i]);
}

// Forced inline, so that the AVX2 build of processChunk holds it.
__attribute__ ((always_inline)) inline void StageChain::finishFrame (qmfx::dsp::Pair c, qmfx::dsp::Pair m, const FrameGains& g, double& outLeft, double& outRight) noexcept
{
    using qmfx::dsp::Pair;
    const int pc = colours[pitchColour];
    if (pc >= 1 && pc <= 3)
    {
        Pair x = Pair (voiceGains[pc - 1]) * c;
        for (int f = 0; f < 3; ++f)
            x = voiceStages[f].process (voiceFilters[(pc - 1) * 3 + f], x);
        voicePathClear = false;
        if (! voiceEntry.isSettled())
            x = x * Pair (voiceEntry.next());
        lines[0][(size_t) writeIndex] = x.first();
        lines[1][(size_t) writeIndex] = x.second();
        const auto& v = voiceSpec (pc);
        Pair voices;
        if (v.drifting == 0)
        {
            // Both voices' sines at once: sin 2 pi phi as the inline cosine a quarter turn back
            // (within 1e-15 of the library's).
            const int k = 2 * (pc - 1);
            const Pair sines = qmfx::dsp::fastCosTwoPi (Pair (phases[k], phases[k + 1]) - Pair (0.25));
            voices = Pair (readDelayMs (0, v.baseDelayMs[0] + v.sineDepthMs[0] * sines.first()),
                           readDelayMs (1, v.baseDelayMs[1] + v.sineDepthMs[1] * sines.second()));
        }
        else
        {
            voices = Pair (voiceOutput (pc, 0), voiceOutput (pc, 1));
        }
        m = m + voices * Pair (g.pitch);
    }
    else
    {
        // Off keeps the lines and the voice filters silent, so a colour switched on later starts
        // from silence.
        lines[0][(size_t) writeIndex] = 0.0;
        lines[1][(size_t) writeIndex] = 0.0;
        if (! voicePathClear)
            clearVoicePath();
    }

    if (++writeIndex >= delayLength)
        writeIndex = 0;
    for (int k = 0; k < 6; ++k)
    {
        phases[k] += increments[k];
        if (phases[k] >= 1.0)
            phases[k] -= 1.0;
    }

    Pair gain (limiterGain[0], limiterGain[1]);
    const Pair out = clipAndLimitPair (m, gain, attackCoefficient, releaseCoefficient, ceiling) * Pair (g.output) * Pair (g.left, g.right);
    limiterGain[0] = gain.first();
    limiterGain[1] = gain.second();
    outLeft = out.first();
    outRight = out.second();
}

qmfx::dsp::Pair StageChain::clipAndLimit (qmfx::dsp::Pair m, qmfx::dsp::Pair& gain, double attack, double release, double ceiling) noexcept
{
    return clipAndLimitPair (m, gain, attack, release, ceiling);
}

} // namespace zendrak::dsp
