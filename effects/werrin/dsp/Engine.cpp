#include "effects/werrin/dsp/Engine.h"

#include "effects/werrin/dsp/Saturation.h"

#include <algorithm>
#include <cmath>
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

Engine::Engine()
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
    thresholdPeak = std::numeric_limits<double>::quiet_NaN();

    clearState();
    gainReduction = inputMeter = outputMeter = 0.0;
    phi = 0.0;
    noise = { noiseSeeds[0], noiseSeeds[1] };
    firstSettings = true;
    offLatched = false;
}

void Engine::updateShelf (double gr) noexcept
{
    shelfReduction = gr;
    const double level = std::clamp (gr, 0.0, 40.0);
    const int i = std::min ((int) level, levelEntries - 2);
    const double f = level - i;
    const auto& zeros = design.zeroFrequency;
    const auto& poles = design.poleFrequency;
    const double zero = zeros[(size_t) i] + f * (zeros[(size_t) i + 1] - zeros[(size_t) i]);
    const double dcGain = std::exp (-gr * decibelsToNeper);
    if (poles[(size_t) i] == poles[(size_t) i + 1])
    {
        // A pole that stays put between the entries: its coefficient and half-rate term are ready.
        const double zr = halfRate / zero;
        const double m = std::sqrt ((zr * zr + 1.0) * poleTerm[(size_t) i]);
        const double p = polePole[(size_t) i];
        shelf = { dcGain * ((1.0 - p) + m * (1.0 + p)) / 2.0, dcGain * ((1.0 - p) - m * (1.0 + p)) / 2.0, p };
        return;
    }
    shelf = shelfCoefficients (dcGain, zero, poles[(size_t) i] + f * (poles[(size_t) i + 1] - poles[(size_t) i]), sampleRate);
}

void Engine::clearState() noexcept
{
    gr1 = gr2 = env1 = env2 = 0.0;
    state = {};
    updateShelf (0.0);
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

void Engine::snapPowerRamp() noexcept { power.jump (settings.power ? 1.0 : 0.0); }

void Engine::process (float* const* channels, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processSample (channels, i);
}

void Engine::processSample (float* const* channels, int index) noexcept
{
    peak.advance();
    gain.advance();
    power.advance();
    humAmount.advance();
    const double P = peak.current, G = gain.current, W = power.current, H = humAmount.current;
    const int n = channelCount;

    double x[maxChannels] {};
    double inputMax = 0.0;
    for (int c = 0; c < n; ++c)
    {
        x[c] = finiteOrZero (channels[c][index]);
        inputMax = std::max (inputMax, x[c] * x[c]);
    }
    inputMeter += c10 * (inputMax - inputMeter);

    if (W <= 0.0 && power.remaining == 0)
    {
        if (! offLatched)
        {
            clearState();
            offLatched = true;
        }
        outputMeter += c10 * (inputMax - outputMeter);
        gainReduction = 0.0;
        // The input passes untouched, except that a non-finite sample leaves as silence.
        for (int c = 0; c < n; ++c)
            if (! std::isfinite (channels[c][index]))
                channels[c][index] = 0.0f;
        return;
    }
    offLatched = false;

    // Detector: the input through the fixed filter and the emphasis, loudest channel.
    double m = 0.0;
    for (int c = 0; c < n; ++c)
    {
        auto& s = state[(size_t) c];
        s.emphasisOutput = aE * (s.emphasisOutput + x[c] - s.emphasisInput);
        s.emphasisInput = x[c];
        s.detectorLow += aL * (x[c] - s.detectorLow);
        s.presenceOutput = aP * (s.presenceOutput + x[c] - s.presenceInput);
        s.presenceInput = x[c];
        const double side = gE * (norm * (x[c] + 0.825 * s.detectorLow + presenceWeight * s.presenceOutput) + wE * s.emphasisOutput);
        m = std::max (m, side * side);
    }
    env1 += c05 * (m - env1);
    env2 += c05 * (env1 - env2);

    double v = 0.0;
    if (P >= 0.05)
    {
        const bool lim = settings.limit;
        if (P != thresholdPeak || lim != thresholdLimit)
        {
            thresholdPeak = P;
            thresholdLimit = lim;
            thresholdDb = thresholdFor (P) + (lim ? limitOffsetDb : 0.0);
            // Below the knee's start there is no reduction: no logarithm needed there.
            kneeStartPower = std::pow (10.0, (thresholdDb - (lim ? limitKnee : compressKnee) / 2.0) / 10.0);
        }
        const double detected = 2.0 * env2 + 1e-12;
        if (detected > kneeStartPower)
        {
            const double over = 10.0 * std::log10 (detected) - thresholdDb;
            const double knee = lim ? limitKnee : compressKnee;
            const double slope = lim ? limitSlope : compressSlope;
            double r = 0.0;
            if (over >= knee / 2.0)
                r = over * slope;
            else if (over > -knee / 2.0)
                r = slope * (over + knee / 2.0) * (over + knee / 2.0) / (2.0 * knee);
            v = std::min (r, lim ? limitCap : compressCap);
        }
    }

    const double d = v - gr1;
    if (v > gr1)
    {
        // The time constant shortens by d / 10^6 relative: exp (-c (1 + d 1e-6)) is exp (-c) times
        // exp of an argument below 1e-7, whose series to the square term agrees with it to double
        // precision. The
        // floor is reached only for reductions beyond any the curve makes.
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
    const double gr = gr2 > gr1 ? gr2 : gr1;
    gainReduction = gr;

    // Gain cell: the shelf of this reduction (recomputed only when the reduction moved).
    if (gr != shelfReduction)
        updateShelf (gr);

    double hum = 0.0;
    if (H > 0.0)
    {
        const double angle = 2.0 * pi * phi;
        // sin 2x = 2 sin x cos x, sin 3x = sin x (3 - 4 sin^2 x): one sine and one cosine.
        const double s1 = std::sin (angle), c1 = std::cos (angle);
        hum = humLevels[0] * s1 + humLevels[1] * 2.0 * s1 * c1 + humLevels[2] * s1 * (3.0 - 4.0 * s1 * s1);
        phi += humHz / sampleRate;
        if (phi >= 1.0)
            phi -= 1.0;
    }

    double outputMax = 0.0;
    for (int c = 0; c < n; ++c)
    {
        auto& s = state[(size_t) c];
        const double y = shelf.b0 * x[c] + shelf.b1 * s.shelfInput + shelf.p * s.shelfOutput;
        s.shelfInput = x[c];
        s.shelfOutput = y;
        const double u = y * G;
        const double saturated = u + saturationResidual (saturationTable, u);
        s.dcOutput = dcR * (s.dcOutput + saturated - s.saturatedPrevious);
        s.saturatedPrevious = saturated;
        s.outputLow += aO * (s.dcOutput - s.outputLow);
        double out = s.outputLow + outputHighShare * (s.dcOutput - s.outputLow);
        if (H > 0.0)
        {
            auto& word = noise[(size_t) c];
            word ^= word << 13;
            word ^= word >> 17;
            word ^= word << 5;
            const double white = (2.0 * word / 4294967295.0 - 1.0) * noiseAmplitude;
            s.noiseLow += aN * (white - s.noiseLow);
            out += (s.noiseLow + hum) * H;
        }
        if (W < 1.0)
            out = (1.0 - W) * x[c] + W * out;
        channels[c][index] = (float) out;
        outputMax = std::max (outputMax, out * out);
    }
    outputMeter += c10 * (outputMax - outputMeter);
}
} // namespace werrin::dsp
