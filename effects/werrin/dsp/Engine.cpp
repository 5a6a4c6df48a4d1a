#include "effects/werrin/dsp/Engine.h"

#include "effects/werrin/dsp/CurveMath.h"
#include "effects/werrin/dsp/Saturation.h"
#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace werrin::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// Static curve of each mode: knee width (dB), ratio, largest reduction (dB).
constexpr double compressKnee = 6.34, compressRatio = 3.942, compressCap = 34.34;
constexpr double limitKnee = 13.79, limitRatio = 814.63, limitCap = 30.32, limitOffsetDb = 1.25;
constexpr double compressSlope = 1.0 - 1.0 / compressRatio, limitSlope = 1.0 - 1.0 / limitRatio;

// Ballistics: stage 1 attacks with about 8.4 ms and releases with 143.8 ms; stage 2 follows
// 0.378108 of stage 1 with 65.1 ms up and 562.16 ms down, which gives the slow release tail.
constexpr double attackTau1 = 0.0084, attackTauFloor1 = 0.000299, releaseTau1 = 0.143798;
constexpr double stage2Share = 0.378108, attackTau2 = 0.0650982, releaseTau2 = 0.56216;
constexpr double stageFloor = 1e-9;
constexpr double peakFloor = 0.05; // a peak setting below it asks for no reduction
constexpr double attackSeriesLimit = 1000.0; // dB; the series stays exact far beyond the 34.34 dB cap
constexpr double decibelsToNeper = 0.11512925464970229; // ln(10) / 20

constexpr double outputHighShare = 0.9112;               // -0.81 dB above the output corner
constexpr double dcCornerOmega = 37.384952577718536;     // 2 pi 5.95 Hz
constexpr double noiseCornerOmega = 50265.48245743669;   // 2 pi 8000 Hz
constexpr std::uint32_t noiseSeeds[2] { 2654435769u, 2135587861u };
// Mains hum: the first, second and third harmonic at -122, -98 and -120 dBFS.
const double humLevels[3] { std::pow (10.0, -6.1), std::pow (10.0, -4.9), std::pow (10.0, -6.0) };

struct ThresholdRow
{
    double peak, thresholdDb;
};
constexpr ThresholdRow thresholdRows[] {
    { 0, 20.0 },     { 20, 15.2 },  { 30, 11.9 },  { 35, 2.2 },   { 37.5, -2.7 }, { 40, -7.6 },
    { 42.5, -12.5 }, { 45, -17.3 }, { 47.5, -22.2 }, { 50, -27.0 }, { 52.5, -28.6 }, { 55, -30.1 },
    { 60, -33.2 },   { 65, -36.2 }, { 70, -39.3 },  { 80, -43.9 },  { 90, -47.1 },  { 100, -50.3 },
};

constexpr double emphasisPoints[5] { 0.0, 25.0, 50.0, 75.0, 100.0 };
constexpr double emphasisWeights[5] { 0.0, 2.2214, 5.526, 5.4792, 5.1584 };
constexpr double emphasisGains[5] { 0.0, -3.25, -6.58, -9.55, -12.33 };

double finiteOrZero (float sample) noexcept
{
    const double x = sample;
    return std::isfinite (x) ? x : 0.0;
}

} // namespace

void Engine::Ramp::retarget (double value, int length) noexcept
{
    if (value == target) // a NaN always differs
        return;
    target = value;
    remaining = std::max (1, length);
    step = (target - current) / remaining;
}

Engine::Engine() : segments (&saturationSegments())
{
    // Usable at once: the 48 kHz voicing needs no fit.
    prepare (48000.0, maxChannels);
}

double Engine::thresholdFor (double p) noexcept
{
    for (size_t i = 0; i < std::size (thresholdRows); ++i)
        if (thresholdRows[i].peak >= p)
        {
            if (i == 0)
                return thresholdRows[0].thresholdDb;
            const auto& a = thresholdRows[i - 1];
            const auto& b = thresholdRows[i];
            return a.thresholdDb + (p - a.peak) / (b.peak - a.peak) * (b.thresholdDb - a.thresholdDb);
        }
    return thresholdRows[std::size (thresholdRows) - 1].thresholdDb;
}

void Engine::emphasisCurve (double e, double& weight, double& gainDb) noexcept
{
    if (! (e > 0.0))
    {
        weight = 0.0, gainDb = 0.0;
        return;
    }
    if (e > 100.0)
    {
        weight = emphasisWeights[4], gainDb = emphasisGains[4];
        return;
    }
    int i = 1;
    while (emphasisPoints[i] < e)
        ++i;
    const double t = (e - emphasisPoints[i - 1]) / (emphasisPoints[i] - emphasisPoints[i - 1]);
    weight = emphasisWeights[i - 1] + t * (emphasisWeights[i] - emphasisWeights[i - 1]);
    gainDb = emphasisGains[i - 1] + t * (emphasisGains[i] - emphasisGains[i - 1]);
}

void Engine::prepare (double rate, int channels)
{
    sampleRate = rate;
    channelCount = std::clamp (channels, 1, maxChannels);
    wideKernel = wideAllowed && qmfx::dsp::cpuHasAvx2();
    fusedKernel = wideAllowed && fusedAllowed && qmfx::dsp::cpuHasAvx2Fma();
    design = designFor (rate);
    const double fs = rate;

    aE = highPassCoefficient (design.p3, fs);
    aL = lowPassCoefficient (design.p0, fs);
    aP = highPassCoefficient (design.p1, fs);
    presenceWeight = 1.499 * design.p2;
    norm = 1.0 / std::abs (detectorBaseResponse (design.p0, design.p1, design.p2, 1000.0, fs));
    emphasisMultiplier = design.p4;
    dcR = 1.0 / (1.0 + dcCornerOmega / fs);
    aO = lowPassCoefficient (design.fO, fs);
    c05 = 1.0 - std::exp (-1.0 / (0.0005 * fs));
    c10 = 1.0 - std::exp (-1.0 / (0.01 * fs));
    release1 = 1.0 - std::exp (-1.0 / (releaseTau1 * fs));
    attackBase = 1.0 / (attackTau1 * fs);
    attackDecay = std::exp (-attackBase);
    attack2 = 1.0 - std::exp (-1.0 / (attackTau2 * fs));
    release2 = 1.0 - std::exp (-1.0 / (releaseTau2 * fs));
    aN = 1.0 - std::exp (-noiseCornerOmega / fs);
    noiseAmplitude = std::sqrt (3.0 * (2.0 - aN) / aN) * std::pow (10.0, -4.48);
    rampMain = (int) std::lround (0.02 * fs);
    rampPower = (int) std::lround (0.01 * fs);
    rampHum = (int) std::lround (0.05 * fs);
    halfRate = fs / 2.0;
    for (size_t i = 0; i < (size_t) levelEntries; ++i)
    {
        const double pr = halfRate / design.poleFrequency[i];
        poleTerm[i] = 1.0 / (pr * pr + 1.0);
        polePole[i] = std::exp (-2.0 * pi * design.poleFrequency[i] / fs);
    }
    polesMove = std::adjacent_find (design.poleFrequency.begin(), design.poleFrequency.end(), std::not_equal_to<>()) != design.poleFrequency.end();
    thresholdPeak = std::numeric_limits<double>::quiet_NaN();
    reset();
}

void Engine::reset() noexcept
{
    clearState();
    gainReduction = inputMeter = outputMeter = 0.0;
    meterPeaks = {};
    phi = 0.0;
    noise = { noiseSeeds[0], noiseSeeds[1] };
    firstSettings = true;
}

[[gnu::always_inline]] inline void Engine::shelfPair (const double* reduction, ShelfCoefficients* out) const noexcept
{
    // Two frames' shelves at once: the level tables read per frame, the exponentials and roots as
    // a pair. Where the pole stays put between the two entries its coefficient and half-rate term
    // come from the tables; a moving pole is computed.
    const auto& zeros = design.zeroFrequency;
    const auto& poles = design.poleFrequency;
    double zero[2], pole[2], fixedPole[2], fixedTerm[2];
    bool moving[2];
    for (int k = 0; k < 2; ++k)
    {
        const double level = std::clamp (reduction[k], 0.0, 40.0);
        const auto i = (size_t) std::min ((int) level, levelEntries - 2);
        const double f = level - (double) i;
        zero[k] = zeros[i] + f * (zeros[i + 1] - zeros[i]);
        moving[k] = polesMove && poles[i] != poles[i + 1];
        pole[k] = moving[k] ? poles[i] + f * (poles[i + 1] - poles[i]) : poles[i];
        fixedPole[k] = polePole[i];
        fixedTerm[k] = poleTerm[i];
    }
    const Pair one (1.0), zr = Pair (halfRate) / Pair (zero[0], zero[1]);
    const Pair dcGain = reductionGain (-Pair (reduction[0], reduction[1]) * Pair (decibelsToNeper));
    Pair p (fixedPole[0], fixedPole[1]), term (fixedTerm[0], fixedTerm[1]);
    if (moving[0] || moving[1])
    {
        const Pair b (pole[0], pole[1]), pr = Pair (halfRate) / b;
        const qmfx::dsp::PairMask lanes = Pair (moving[0] ? 1.0 : 0.0, moving[1] ? 1.0 : 0.0) > Pair (0.0);
        p = select (lanes, qmfx::dsp::fastExp (Pair (-2.0 * pi) * b / Pair (sampleRate)), p);
        term = select (lanes, one / (pr * pr + one), term);
    }
    const Pair m = qmfx::dsp::sqrt ((zr * zr + one) * term);
    const Pair b0 = dcGain * ((one - p) + m * (one + p)) / Pair (2.0);
    const Pair b1 = dcGain * ((one - p) - m * (one + p)) / Pair (2.0);
    out[0] = { b0.first(), b1.first(), p.first() };
    out[1] = { b0.second(), b1.second(), p.second() };
}

[[gnu::always_inline]] inline void Engine::shelfFourFrames (const double* reduction, ShelfCoefficients* out) const noexcept
{
#if QMFX_PAIR_SSE2
    // Four frames' shelves where the pole stays put (every entry at 48 kHz): the exponentials and
    // roots in four single-precision lanes. A moving pole, or a reduction past the lanes' range,
    // takes the pairs in double.
    double x[4], zero[4], p[4], term[4], dcGain[4], m[4];
    bool moving = false;
    for (int k = 0; k < 4; ++k)
    {
        const double level = std::clamp (reduction[k], 0.0, 40.0);
        const auto i = (size_t) std::min ((int) level, levelEntries - 2);
        const double f = level - (double) i;
        zero[k] = design.zeroFrequency[i] + f * (design.zeroFrequency[i + 1] - design.zeroFrequency[i]);
        moving = moving || (polesMove && design.poleFrequency[i] != design.poleFrequency[i + 1]);
        p[k] = polePole[i];
        term[k] = poleTerm[i];
        x[k] = -reduction[k] * decibelsToNeper;
    }
    if (! moving && shelfCurvesFourFrames (x, zero, term, halfRate, dcGain, m))
    {
        const Pair one (1.0), half (0.5);
        for (int k = 0; k < 4; k += 2)
        {
            const Pair g (dcGain[k], dcGain[k + 1]), pk (p[k], p[k + 1]), mk (m[k], m[k + 1]);
            const Pair b0 = g * ((one - pk) + mk * (one + pk)) * half;
            const Pair b1 = g * ((one - pk) - mk * (one + pk)) * half;
            out[k] = { b0.first(), b1.first(), pk.first() };
            out[k + 1] = { b0.second(), b1.second(), pk.second() };
        }
        return;
    }
#endif
    shelfPair (reduction, out);
    shelfPair (reduction + 2, out + 2);
}

void Engine::clearState() noexcept
{
    gr1 = gr2 = env1 = env2 = 0.0;
    state = {};
    // Through the pass's own kernel, so a frame at no reduction reads alike before and after.
    const double none[4] {};
    ShelfCoefficients flat[4];
    shelfFourFrames (none, flat);
    shelf = flat[0];
    shelfReduction = 0.0;
}

void Engine::setSettings (const Settings& s) noexcept
{
    settings = s;
    const double g = std::pow (10.0, s.gainDb / 20.0);
    const double w = s.power ? 1.0 : 0.0;
    const double h = s.hum != 0 ? 1.0 : 0.0;
    if (firstSettings)
    {
        peak.jump (s.peak);
        gain.jump (g);
        power.jump (w);
        humAmount.jump (h);
        firstSettings = false;
    }
    else
    {
        peak.retarget (s.peak, rampMain);
        gain.retarget (g, rampMain);
        power.retarget (w, rampPower);
        humAmount.retarget (h, rampHum);
    }
    if (s.hum == 1)
        humHz = 50.0;
    else if (s.hum == 2)
        humHz = 60.0;

    double weight = 0.0, gainDb = 0.0;
    emphasisCurve (s.emphasis, weight, gainDb);
    wE = weight * emphasisMultiplier;
    gE = std::pow (10.0, gainDb / 20.0);
}

void Engine::process (float* const* channels, int numSamples) noexcept
{
    // Switched off, the whole path keeps running on the input beside the dry output, so switching
    // on again starts from the detector and filters the present input has set, never from cleared
    // ones (which would play the makeup gain unreduced until the attack caught up).
#if QM_HAS_AVX2_KERNELS
    if (fusedKernel)
    {
        for (int i = 0; i < numSamples; i += passFrames)
            processPassFused (channels, i, std::min (passFrames, numSamples - i));
        return;
    }
    if (wideKernel)
    {
        for (int i = 0; i < numSamples; i += passFrames)
            processPassAvx2 (channels, i, std::min (passFrames, numSamples - i));
        return;
    }
#endif
    for (int i = 0; i < numSamples; i += passFrames)
        processPass (channels, i, std::min (passFrames, numSamples - i));
}

void Engine::processSample (float* const* channels, int index) noexcept
{
    float* frame[maxChannels];
    for (int c = 0; c < channelCount; ++c)
        frame[c] = channels[c] + index;
    process (frame, 1);
}

[[gnu::always_inline]] inline Engine::Pair Engine::readFrame (float* const* channels, int index) noexcept
{
    const double x0 = finiteOrZero (channels[0][index]);
    const double x1 = channelCount > 1 ? finiteOrZero (channels[1][index]) : x0;
    inputMeter += c10 * (std::max (x0 * x0, x1 * x1) - inputMeter);
    meterPeaks.input = std::max (meterPeaks.input, inputMeter);
    return { x0, x1 };
}

[[gnu::always_inline]] inline double Engine::targetReduction (double peakSetting, double detected, double levelDb) noexcept
{
    const double P = peakSetting;
    if (! (P >= peakFloor))
        return 0.0;
    const bool lim = settings.limit;
    if (P != thresholdPeak || lim != thresholdLimit)
    {
        thresholdPeak = P;
        thresholdLimit = lim;
        thresholdDb = thresholdFor (P) + (lim ? limitOffsetDb : 0.0);
        // Below the knee's start there is no reduction.
        kneeStartPower = std::pow (10.0, (thresholdDb - (lim ? limitKnee : compressKnee) / 2.0) / 10.0);
    }
    if (! (detected > kneeStartPower))
        return 0.0;
    const double over = levelDb - thresholdDb;
    const double knee = lim ? limitKnee : compressKnee;
    const double slope = lim ? limitSlope : compressSlope;
    double r = 0.0;
    if (over >= knee / 2.0)
        r = over * slope;
    else if (over > -knee / 2.0)
        r = slope * (over + knee / 2.0) * (over + knee / 2.0) / (2.0 * knee);
    return std::min (r, lim ? limitCap : compressCap);
}

[[gnu::always_inline]] inline void Engine::advanceBallistics (double v) noexcept
{
    const double d = v - gr1;
    if (v > gr1)
    {
        // The time constant shortens by d / 10^6 relative: exp (-c (1 + d 1e-6)) is exp (-c) times
        // exp of an argument below 1e-7, whose series to the square term agrees with it to double
        // precision. The floor is reached only for reductions beyond any the curve makes.
        if (d < attackSeriesLimit)
        {
            const double e = attackBase * d * 1e-6;
            gr1 += (1.0 - attackDecay * (1.0 - e + 0.5 * e * e)) * d;
        }
        else
        {
            const double tau = std::max (attackTau1 / (1.0 + d / 1000000.0), attackTauFloor1);
            gr1 += (1.0 - std::exp (-1.0 / (tau * sampleRate))) * d;
        }
    }
    else
    {
        gr1 += release1 * d;
    }
    const double t = stage2Share * gr1;
    gr2 += (t > gr2 ? attack2 : release2) * (t - gr2);
    if (gr1 < stageFloor)
        gr1 = 0.0;
    if (gr2 < stageFloor)
        gr2 = 0.0;
}

void Engine::processPass (float* const* channels, int start, int count) noexcept { passBody (channels, start, count); }

#if QM_HAS_AVX2_KERNELS
// The same pass in the wider unit's three-operand forms: fewer register copies, the same rounding.
QM_AVX2_KERNEL void Engine::processPassAvx2 (float* const* channels, int start, int count) noexcept
{
    passBody (channels, start, count);
}

// With fused multiply-add: the recursions' a * b + c as one step each, which shortens the chains.
QM_AVX2_FMA_KERNEL void Engine::processPassFused (float* const* channels, int start, int count) noexcept
{
    passBody (channels, start, count);
}
#else
void Engine::processPassAvx2 (float* const* channels, int start, int count) noexcept { passBody (channels, start, count); }
void Engine::processPassFused (float* const* channels, int start, int count) noexcept { passBody (channels, start, count); }
#endif

[[gnu::always_inline]] inline void Engine::passBody (float* const* channels, int start, int count) noexcept
{
    double P[passFrames], G[passFrames], W[passFrames], H[passFrames];
    double detected[passFrames + 3], levelDb[passFrames + 3], gr[passFrames + 3];
    Pair x[passFrames], u[passFrames + 1], index[passFrames + 1];
    ShelfCoefficients cell[passFrames + 3];
    if (count <= 0)
        return;

    // Ramps, input meter and detector: the input through the fixed filter and the emphasis,
    // loudest channel, then the two smoothing stages.
    auto& s = state;
    const Pair presence (presenceWeight), lowShare (0.825);
    // Settled ramps (the usual pass) hold their values through it.
    const bool ramping = peak.remaining > 0 || gain.remaining > 0 || power.remaining > 0 || humAmount.remaining > 0;
    if (! ramping)
    {
        std::fill_n (P, count, peak.current);
        std::fill_n (G, count, gain.current);
        std::fill_n (W, count, power.current);
        std::fill_n (H, count, humAmount.current);
    }
    for (int i = 0; i < count; ++i)
    {
        if (ramping)
        {
            peak.advance();
            gain.advance();
            power.advance();
            humAmount.advance();
            P[i] = peak.current, G[i] = gain.current, W[i] = power.current, H[i] = humAmount.current;
        }
        x[i] = readFrame (channels, start + i);
        s.emphasisOutput = Pair (aE) * (s.emphasisOutput + x[i] - s.emphasisInput);
        s.emphasisInput = x[i];
        s.detectorLow = s.detectorLow + Pair (aL) * (x[i] - s.detectorLow);
        s.presenceOutput = Pair (aP) * (s.presenceOutput + x[i] - s.presenceInput);
        s.presenceInput = x[i];
        const Pair side = Pair (gE) * (Pair (norm) * (x[i] + lowShare * s.detectorLow + presence * s.presenceOutput) + Pair (wE) * s.emphasisOutput);
        const Pair power2 = side * side;
        env1 += c05 * (std::max (power2.first(), power2.second()) - env1);
        env2 += c05 * (env1 - env2);
        detected[i] = 2.0 * env2 + 1e-12;
    }

    // Levels in dB, four frames at a time (not needed while the peak setting asks for none).
    std::fill_n (detected + count, 3, 1.0);
    const bool reducing = std::any_of (P, P + count, [] (double p) { return p >= peakFloor; });
    for (int i = 0; reducing && i < count; i += 4)
        levelDbOfPowerFourFrames (detected + i, levelDb + i);

    // Static curve and ballistics, frame by frame.
    bool moved = false;
    if (! reducing && gr1 == 0.0 && gr2 == 0.0)
    {
        // Nothing asked and nothing left to release: both stages stay at 0 through the pass.
        std::fill_n (gr, count, 0.0);
        moved = shelfReduction != 0.0;
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            advanceBallistics (targetReduction (P[i], detected[i], levelDb[i]));
            gr[i] = gr2 > gr1 ? gr2 : gr1;
            moved = moved || gr[i] != shelfReduction;
        }
    }
    // Switched off and faded out, the reduction runs on unheard: no meter shows it.
    const bool heard = power.target > 0.0 || power.current > 0.0;
    gainReduction = heard ? gr[count - 1] : 0.0;
    if (heard)
        meterPeaks.reduction = std::max (meterPeaks.reduction, *std::max_element (gr, gr + count));

    // The gain cell's shelf of each frame's reduction (all the same while the reduction rests).
    if (moved)
    {
        std::fill_n (gr + count, 3, gr[count - 1]);
        for (int i = 0; i < count; i += 4)
            shelfFourFrames (gr + i, cell + i);
        shelf = cell[count - 1];
        shelfReduction = gr[count - 1];
    }
    else
    {
        std::fill (cell, cell + count, shelf);
    }

    // Gain cell and makeup.
    for (int i = 0; i < count; ++i)
    {
        const Pair y = Pair (cell[i].b0) * x[i] + Pair (cell[i].b1) * s.shelfInput + Pair (cell[i].p) * s.shelfOutput;
        s.shelfInput = x[i];
        s.shelfOutput = y;
        u[i] = y * Pair (G[i]);
    }
    u[count] = Pair (0.0);
    for (int i = 0; i < count; i += 2)
        saturationIndexTwoFrames (u[i], u[i + 1], index[i], index[i + 1]);

    // Saturation, DC blocker, output shelf, hum and hiss, dry crossfade.
    const bool stereo = channelCount > 1;
    for (int i = 0; i < count; ++i)
    {
        const Pair saturated = u[i] + saturationResidualAt (*segments, saturationTable, u[i], index[i]);
        s.dcOutput = Pair (dcR) * (s.dcOutput + saturated - s.saturatedPrevious);
        s.saturatedPrevious = saturated;
        s.outputLow = s.outputLow + Pair (aO) * (s.dcOutput - s.outputLow);
        Pair out = s.outputLow + Pair (outputHighShare) * (s.dcOutput - s.outputLow);
        if (H[i] > 0.0)
        {
            // sin 2x = 2 sin x cos x, sin 3x = sin x (3 - 4 sin^2 x): one sine and one cosine,
            // the sine as the cosine a quarter turn earlier.
            const double s1 = qmfx::dsp::fastCosTwoPi (phi - 0.25), c1 = qmfx::dsp::fastCosTwoPi (phi);
            const double hum = humLevels[0] * s1 + humLevels[1] * 2.0 * s1 * c1 + humLevels[2] * s1 * (3.0 - 4.0 * s1 * s1);
            phi += humHz / sampleRate;
            if (phi >= 1.0)
                phi -= 1.0;
            double white[maxChannels];
            for (int c = 0; c < channelCount; ++c)
            {
                auto& word = noise[(size_t) c];
                word ^= word << 13;
                word ^= word >> 17;
                word ^= word << 5;
                white[c] = (2.0 * word / 4294967295.0 - 1.0) * noiseAmplitude;
            }
            s.noiseLow = s.noiseLow + Pair (aN) * (Pair (white[0], stereo ? white[1] : white[0]) - s.noiseLow);
            out = out + (s.noiseLow + Pair (hum)) * Pair (H[i]);
        }
        if (W[i] <= 0.0)
            out = x[i]; // the input exactly (a non-finite sample as silence)
        else if (W[i] < 1.0)
            out = Pair (1.0 - W[i]) * x[i] + Pair (W[i]) * out;
        channels[0][start + i] = (float) out.first();
        if (stereo)
            channels[1][start + i] = (float) out.second();
        outputMeter += c10 * (std::max (out.first() * out.first(), out.second() * out.second()) - outputMeter);
        meterPeaks.output = std::max (meterPeaks.output, outputMeter);
    }
}
} // namespace werrin::dsp
