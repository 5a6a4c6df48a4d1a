#include "effects/umbrel/dsp/Engine.h"

#include "effects/umbrel/Tapers.h"

#include <algorithm>
#include <cmath>

namespace umbrel::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;

// The input voicing fitted at six rates; the row nearest in log frequency is used.
struct VoicingRow
{
    double rate, hpHz, peakHz, peakQ, peakDb, shelfHz, shelfQ, shelfDb, voicingDb;
};
constexpr VoicingRow voicingRows[] = {
    { 44100, 5.654128, 12153.746775, 0.424604, 0.150427, 5923.62954, 0.767578, 0.015865, 0.316787 },
    { 48000, 5.696968, 10442.575015, 0.562047, 0.134141, 23447.702355, 0.414879, -5.051131, 0.317095 },
    { 88200, 5.878872, 10387.122042, 0.723718, 0.163921, 11344.422869, 3.0, 0.009637, 0.318133 },
    { 96000, 5.858424, 13594.399483, 0.5276, 0.201432, 26789.511867, 0.574735, -1.205788, 0.317953 },
    { 176400, 5.563894, 25585.034317, 0.619292, 3.0, 20140.991719, 0.57483, -7.079569, 0.320066 },
    { 192000, 5.498185, 25278.901482, 0.71603, 3.0, 20785.740126, 0.601956, -7.457482, 0.320393 },
};

// The detector low-pass corner by rate (same nearest-row rule).
struct CornerRow
{
    double rate, hz;
};
constexpr CornerRow detectorCorners[] = {
    { 44100, 31852.2 }, { 48000, 31318.33454118824 }, { 88200, 29295.0 }, { 96000, 28012.2 }, { 176400, 23655.6 }, { 192000, 23546.9 },
};

template <typename Row, size_t N>
const Row& nearestRow (const Row (&rows)[N], double fs) noexcept
{
    size_t best = 0;
    double bestDistance = std::abs (std::log (rows[0].rate / fs));
    for (size_t i = 1; i < N; ++i)
    {
        const double d = std::abs (std::log (rows[i].rate / fs));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return rows[best];
}

// A first-order high-pass in the bilinear form with g = tan(w): 1/(g+1), -1/(g+1), (g-1)/(g+1).
void setHighPass (FirstOrder& f, double g) noexcept
{
    f.b0 = 1.0 / (g + 1.0);
    f.b1 = -1.0 / (g + 1.0);
    f.a1 = (g - 1.0) / (g + 1.0);
}

// RBJ cookbook peaking section.
void setPeak (Biquad& f, double fs, double hz, double q, double db) noexcept
{
    const double a = std::pow (10.0, db / 40.0);
    const double w0 = 2.0 * pi * hz / fs;
    const double alpha = std::sin (w0) / (2.0 * q);
    const double c = std::cos (w0);
    const double a0 = 1.0 + alpha / a;
    f.b0 = (1.0 + alpha * a) / a0;
    f.b1 = -2.0 * c / a0;
    f.b2 = (1.0 - alpha * a) / a0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha / a) / a0;
}

// RBJ cookbook high shelf (the 2*sqrt(A)*alpha form).
void setHighShelf (Biquad& f, double fs, double hz, double q, double db) noexcept
{
    const double a = std::pow (10.0, db / 40.0);
    const double w0 = 2.0 * pi * hz / fs;
    const double alpha = std::sin (w0) / (2.0 * q);
    const double c = std::cos (w0);
    const double k = 2.0 * std::sqrt (a) * alpha;
    const double a0 = (a + 1.0) - (a - 1.0) * c + k;
    f.b0 = a * ((a + 1.0) + (a - 1.0) * c + k) / a0;
    f.b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / a0;
    f.b2 = a * ((a + 1.0) + (a - 1.0) * c - k) / a0;
    f.a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c) / a0;
    f.a2 = ((a + 1.0) - (a - 1.0) * c - k) / a0;
}

struct ToneSpec
{
    double hz, db;
};

inline double finiteOrZero (float x) noexcept { return std::isfinite (x) ? (double) x : 0.0; }
} // namespace

Engine::Engine()
{
    for (int c = 0; c < 2; ++c)
    {
        inputPeakDb[(size_t) c].store (-120.0f);
        outputPeakDb[(size_t) c].store (-120.0f);
        gainReductionDb[(size_t) c].store (0.0f);
        overThreshold[(size_t) c].store (0);
    }
}

void Engine::prepare (double newSampleRate, int channelMode)
{
    sampleRate = newSampleRate;
    channelCount = channelMode == 1 ? 1 : 2;
    const double fs = sampleRate;

    const auto& row = nearestRow (voicingRows, fs);
    const double lowPassHz = nearestRow (detectorCorners, fs).hz;
    // Where a row's peak or shelf reaches half the rate (low or in-between rates) the cookbook
    // sections become unstable; both stop just below it, as the hiss zero does.
    const double peakHz = std::min (row.peakHz, 0.49 * fs);
    const double shelfHz = std::min (row.shelfHz, 0.49 * fs);
    const double smoothing = 1.0 - std::exp (-1.0 / (fs * 0.005));

    for (auto& ch : state)
    {
        const double g = std::tan (pi * row.hpHz / fs);
        ch.voicingHighPass = Biquad {};
        ch.voicingHighPass.b0 = 1.0 / (g + 1.0);
        ch.voicingHighPass.b1 = -1.0 / (g + 1.0);
        ch.voicingHighPass.a1 = (g - 1.0) / (g + 1.0);
        setPeak (ch.voicingPeak, fs, peakHz, row.peakQ, row.peakDb);
        setHighShelf (ch.voicingShelf, fs, shelfHz, row.shelfQ, row.shelfDb);

        setHighPass (ch.detectorHighPass, std::tan (63.1019094242566 / fs));

        const double l = std::exp (-2.0 * pi * lowPassHz / fs);
        const double m = 1.0 - l;
        const double n = std::pow (fs / (2.0 * lowPassHz), 2.0) + 1.0;
        const double t = (l + 1.0) / (m * std::sqrt (n));
        const double o = (1.0 - t) / (1.0 + t);
        ch.detectorLowPass.b0 = m / (1.0 + o);
        ch.detectorLowPass.b1 = o * ch.detectorLowPass.b0;
        ch.detectorLowPass.a1 = -l;

        const double p = std::tan (63.521280280576384 / fs);
        const double q = std::tan (204.44569886259595 / fs);
        ch.sidechainShelf.b0 = (p + 1.0) / (q + 1.0);
        ch.sidechainShelf.b1 = (p - 1.0) / (q + 1.0);
        ch.sidechainShelf.a1 = (q - 1.0) / (q + 1.0);

        setHighPass (ch.harmonicHighPass, std::tan (15.707963267948966 / fs));

        const double r = std::tan (9424.77796076938 / fs);
        const double v = std::tan (std::min (0.49 * fs, 3000.0 / std::pow (10.0, -0.175)) * pi / fs);
        const double w = (r + 1.0) / r;
        ch.hissFilter.b0 = ((v + 1.0) / v) / w;
        ch.hissFilter.b1 = ((v - 1.0) / v) / w;
        ch.hissFilter.a1 = (r - 1.0) / (r + 1.0);

        for (auto* s : { &ch.inputGain, &ch.outputGain, &ch.mix, &ch.thresholdDb, &ch.slope })
            s->coefficient = smoothing;
    }

    voicingGain = std::pow (10.0, row.voicingDb / 20.0);
    k1 = 1.0 - std::exp (-1.0 / (fs * 4.0668406486510146e-05));
    k2 = 1.0 - std::exp (-1.0 / (fs * 0.03588848286427148));
    const double delay = fs * 4.5328426361083914e-05;
    grDelayWhole = std::min ((int) std::floor (delay), maxGrDelay);
    grDelayFraction = delay - std::floor (delay);
    latencySamples = fs < 80000.0 ? lowRateLatency : 0;
    rampStep = 1.0 / std::max (fs * 0.005, 1.0);

    const auto& hiss = state[0].hissFilter;
    hissPowerGain = hiss.b0 * hiss.b0 + std::pow (hiss.b1 - hiss.a1 * hiss.b0, 2.0) / (1.0 - hiss.a1 * hiss.a1);

    // Mains hum: the fundamental and four harmonics at their own levels, then 300..800 Hz.
    ToneSpec specs[16] = { { 50, -14.5 }, { 100, -27.8 }, { 150, -14.7 }, { 200, -29.7 }, { 250, -26.7 } };
    for (int i = 0; i < 11; ++i)
        specs[5 + i] = { 300.0 + 50.0 * i, -39.5 };
    toneCount = 0;
    double tonePower = 0.0;
    for (const auto& spec : specs)
    {
        if (toneCount >= maxTones || spec.hz >= 0.45 * fs)
            continue;
        auto& tone = tones[(size_t) toneCount++];
        tone.cosStep = std::cos (2.0 * pi * spec.hz / fs);
        tone.sinStep = std::sin (2.0 * pi * spec.hz / fs);
        tone.amplitude = std::pow (10.0, spec.db / 20.0) * std::sqrt (2.0);
        tonePower += std::pow (10.0, spec.db / 10.0);
    }
    hissShare = std::sqrt (std::max (1.0 - tonePower, 0.0));

    reset();
}

void Engine::clearDetectors() noexcept
{
    linkedMs1 = linkedMs2 = 0.0;
    for (auto& ch : state)
        ch.ms1 = ch.ms2 = 0.0;
}

void Engine::reset() noexcept
{
    for (auto& ch : state)
    {
        for (auto* b : { &ch.voicingHighPass, &ch.voicingPeak, &ch.voicingShelf })
            b->clear();
        for (auto* f : { &ch.detectorHighPass, &ch.detectorLowPass, &ch.sidechainShelf, &ch.harmonicHighPass, &ch.hissFilter })
            f->clear();
        ch.grRing.fill (0.0);
        ch.grWrite = 0;
        ch.wetRing.fill (0.0f);
        ch.dryRing.fill (0.0f);
        ch.latencyIndex = 0;
    }
    clearDetectors();
    updateTargets();
    for (auto& ch : state)
        for (auto* s : { &ch.inputGain, &ch.outputGain, &ch.mix, &ch.thresholdDb, &ch.slope })
            s->current = s->target;
    activeRamp = settings.active ? 1.0 : 0.0;
    appliedStereoMode = settings.stereoMode;
    appliedMonitor = settings.monitor;
    modeFade = 1.0;
    for (auto& tone : tones)
    {
        tone.c = 1.0;
        tone.s = 0.0;
    }
    noiseState = noiseSeed;
}

void Engine::updateTargets() noexcept
{
    for (size_t c = 0; c < 2; ++c)
    {
        const auto& s = settings.channel[c];
        auto& ch = state[c];
        ch.inputGain.target = std::pow (10.0, s.input / 20.0);
        ch.outputGain.target = std::pow (10.0, s.output / 20.0);
        ch.mix.target = std::clamp (s.mix, 0.0, 100.0) / 100.0;
        ch.thresholdDb.target = thresholdLevelDb (s.threshold);
        ch.slope.target = compressionSlope (s.compression);
        ch.scFilter = s.scFilter;
    }
}

void Engine::process (float* const* channels, int numSamples) noexcept
{
    updateTargets();
    if (clipResetRequest.exchange (0) != 0)
        clipLatch.exchange (0);

    const int n = channelCount;
    const double noise = settings.noise;
    // Noise 100 puts the whole hum-and-hiss floor at -74.3 dBFS RMS; 0.6 dB less per step below.
    const double c = noise > 0.0 ? std::pow (10.0, ((noise - 100.0) * 0.6 - 74.3) / 20.0) : 0.0;
    const double e = c * hissShare / std::sqrt (hissPowerGain);

    double inPeak[2] = { 0.0, 0.0 }, outPeak[2] = { 0.0, 0.0 }, grSum[2] = { 0.0, 0.0 };
    bool over[2] = { false, false };
    bool clip = false;
    const double activeTarget = settings.active ? 1.0 : 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        // 1. Mode changes fade out, switch at silence and fade back in.
        if (n == 2 && (settings.stereoMode != appliedStereoMode || settings.monitor != appliedMonitor))
        {
            modeFade -= rampStep;
            if (modeFade <= 0.0)
            {
                modeFade = 0.0;
                if (settings.stereoMode != appliedStereoMode)
                    clearDetectors();
                appliedStereoMode = settings.stereoMode;
                appliedMonitor = settings.monitor;
            }
        }
        else if (modeFade < 1.0)
        {
            modeFade = std::min (modeFade + rampStep, 1.0);
        }

        // 2. On/off crossfade, 10 ms end to end.
        if (activeRamp != activeTarget)
        {
            const double step = rampStep * 0.5;
            activeRamp = activeRamp < activeTarget ? std::min (activeRamp + step, activeTarget) : std::max (activeRamp - step, activeTarget);
        }

        // 3. Input.
        double x[2];
        x[0] = finiteOrZero (channels[0][i]);
        x[1] = n == 2 ? finiteOrZero (channels[1][i]) : 0.0;
        const double dry[2] = { x[0], x[1] };

        // 4. Mid/side encode.
        const bool msActive = n == 2 && appliedStereoMode == stereoMidSide;
        if (msActive)
        {
            const double m = (x[0] + x[1]) * 0.5;
            const double s = (x[0] - x[1]) * 0.5;
            x[0] = m;
            x[1] = s;
        }

        // 5. Hum.
        double hum = 0.0;
        if (c > 0.0)
        {
            for (int t = 0; t < toneCount; ++t)
            {
                auto& tone = tones[(size_t) t];
                const double nc = tone.c * tone.cosStep - tone.s * tone.sinStep;
                const double ns = tone.s * tone.cosStep + tone.c * tone.sinStep;
                tone.c = nc;
                tone.s = ns;
                hum += ns * tone.amplitude;
            }
        }

        // 6. Gain, floor, voicing and the detector chain.
        double colour[2] = { 0.0, 0.0 }, q[2] = { 0.0, 0.0 };
        for (int ci = 0; ci < n; ++ci)
        {
            auto& ch = state[(size_t) ci];
            double a = ch.inputGain.step() * x[ci];
            if (c > 0.0)
            {
                noiseState ^= noiseState << 13;
                noiseState ^= noiseState >> 7;
                noiseState ^= noiseState << 17;
                const double u = (double) (noiseState >> 11) * 0x1.0p-53;
                const double r = (2.0 * u - 1.0) * 1.7320508075688772;
                a += e * ch.hissFilter.process (r) + c * hum;
            }
            inPeak[ci] = std::max (inPeak[ci], std::abs (a));
            colour[ci] = voicingGain * ch.voicingShelf.process (ch.voicingPeak.process (ch.voicingHighPass.process (a)));
            const double d = ch.detectorHighPass.process (a);
            const double lp = ch.detectorLowPass.process (d);
            const double f = ch.sidechainShelf.process (lp);
            q[ci] = ch.scFilter ? f * f : lp * lp;
        }

        // 7. RMS detection, linked in Stereo mode.
        double ms[2] = { 0.0, 0.0 };
        if (n == 2 && appliedStereoMode == stereoLinked)
        {
            const double linkedQ = q[1] > q[0] ? q[1] : q[0];
            linkedMs1 += (linkedQ - linkedMs1) * k1;
            linkedMs2 += (linkedMs1 - linkedMs2) * k2;
            ms[0] = ms[1] = linkedMs2;
        }
        else
        {
            for (int ci = 0; ci < n; ++ci)
            {
                auto& ch = state[(size_t) ci];
                ch.ms1 += (q[ci] - ch.ms1) * k1;
                ch.ms2 += (ch.ms1 - ch.ms2) * k2;
                ms[ci] = ch.ms2;
            }
        }

        // 8. Gain computer, gain-reduction delay, the VCA's harmonic term and the mix.
        double y[2] = { 0.0, 0.0 };
        for (int ci = 0; ci < n; ++ci)
        {
            auto& ch = state[(size_t) ci];
            const double thr = ch.thresholdDb.step();
            const double slope = ch.slope.step();
            const double mix = ch.mix.step();
            const double gOut = ch.outputGain.step();
            const double level = 10.0 * std::log10 (2.0 * ms[ci] + 1e-30) - thr;
            over[ci] = over[ci] || level > 0.0;
            const double gr = level > 0.0 ? slope * level : 0.0;
            const int w = ch.grWrite;
            ch.grRing[(size_t) w] = gr;
            const int ri = (w - grDelayWhole + ChannelState::grRingSize) % ChannelState::grRingSize;
            const double grD = (1.0 - grDelayFraction) * ch.grRing[(size_t) ri]
                               + grDelayFraction * ch.grRing[(size_t) ((ri + ChannelState::grRingSize - 1) % ChannelState::grRingSize)];
            ch.grWrite = (w + 1) % ChannelState::grRingSize;
            grSum[ci] += grD;
            const double g = std::pow (10.0, -grD / 20.0);
            const double wet = g * colour[ci];
            const double h = ch.harmonicHighPass.process ((std::sqrt (wet * wet + 2.5e-5) - 0.005) * 0.00075);
            y[ci] = gOut * (mix * (wet + h) + (1.0 - mix) * 0.9535 * colour[ci]);
        }

        // 9. Mid/side decode.
        if (msActive)
        {
            const double l = y[0] + y[1];
            const double r = y[0] - y[1];
            y[0] = l;
            y[1] = r;
        }

        // 10. Monitor.
        if (n == 2)
        {
            const double mono = (y[0] + y[1]) * 0.5;
            const double side = (y[0] - y[1]) * 0.5;
            if (appliedStereoMode == stereoMidSide)
            {
                if (appliedMonitor == monitorLeft || appliedMonitor == monitorMono)
                    y[0] = y[1] = mono;
                else if (appliedMonitor == monitorRight)
                    y[0] = y[1] = side;
            }
            else
            {
                if (appliedMonitor == monitorLeft)
                    y[1] = 0.0;
                else if (appliedMonitor == monitorRight)
                    y[0] = 0.0;
                else if (appliedMonitor == monitorMono)
                    y[0] = y[1] = mono;
            }
            y[0] *= modeFade;
            y[1] *= modeFade;
        }

        // 11. Latency alignment and the on/off crossfade.
        for (int ci = 0; ci < n; ++ci)
        {
            auto& ch = state[(size_t) ci];
            double wet = y[ci], d = dry[ci];
            if (latencySamples > 0)
            {
                const auto k = (size_t) ch.latencyIndex;
                const float delayedWet = ch.wetRing[k];
                const float delayedDry = ch.dryRing[k];
                ch.wetRing[k] = (float) wet;
                ch.dryRing[k] = (float) d;
                ch.latencyIndex = (ch.latencyIndex + 1) % latencySamples;
                wet = delayedWet;
                d = delayedDry;
            }
            const double out = activeRamp * wet + (1.0 - activeRamp) * d;
            outPeak[ci] = std::max (outPeak[ci], std::abs (out));
            if (outPeak[ci] >= 1.0 || inPeak[ci] >= 1.0)
                clip = true;
            channels[ci][i] = (float) out;
        }
    }

    // Flush the detectors' denormal tails.
    auto flush = [] (double& v) { if (v < 1e-30) v = 0.0; };
    flush (linkedMs1);
    flush (linkedMs2);
    for (auto& ch : state)
    {
        flush (ch.ms1);
        flush (ch.ms2);
    }

    for (int ci = 0; ci < n; ++ci)
    {
        inputPeakDb[(size_t) ci].exchange ((float) (20.0 * std::log10 (inPeak[ci] + 1e-9)));
        outputPeakDb[(size_t) ci].exchange ((float) (20.0 * std::log10 (outPeak[ci] + 1e-9)));
        gainReductionDb[(size_t) ci].exchange (numSamples > 0 ? (float) (grSum[ci] / numSamples) : 0.0f);
        overThreshold[(size_t) ci].exchange (over[ci] ? 1 : 0);
    }
    if (clip)
        clipLatch.exchange (1);
    if (! settings.active)
        clearDetectors();
}
} // namespace umbrel::dsp
