#include "effects/umbrel/dsp/Engine.h"

#include "effects/umbrel/Tapers.h"
#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMathBlocks.h"
#include "framework/dsp/Pair.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace umbrel::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
// 10 log10 (x) = dbPerNeper ln (x); 10^(-d/20) = exp (-d nepersPerDb): the natural forms are cheaper.
constexpr double dbPerNeper = 4.3429448190325182;
constexpr double nepersPerDb = 0.11512925464970229;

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
void setPeak (qmfx::dsp::Biquad& f, double fs, double hz, double q, double db) noexcept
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
void setHighShelf (qmfx::dsp::Biquad& f, double fs, double hz, double q, double db) noexcept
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

// The voicing high-pass is a first-order design in a second-order section (b2 = a2 = 0): its
// second state stays 0, so the step needs the first state only (flushed as the section's is).
inline double firstOrderSection (Section& f, double x) noexcept
{
    const double y = f.c.b0 * x + f.state.s1;
    const double n1 = f.c.b1 * x - f.c.a1 * y;
    f.state.s1 = std::abs (n1) < 1e-30 ? 0.0 : n1;
    return y;
}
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
        ch.voicingHighPass.c = { 1.0 / (g + 1.0), -1.0 / (g + 1.0), 0.0, (g - 1.0) / (g + 1.0), 0.0 };
        setPeak (ch.voicingPeak.c, fs, peakHz, row.peakQ, row.peakDb);
        setHighShelf (ch.voicingShelf.c, fs, shelfHz, row.shelfQ, row.shelfDb);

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
    rampStep = 1.0 / std::max (fs * modeFadeMs / 1000.0, 1.0);
    activeFade.prepare (fs, onOffFadeMs);
    wideMaths = qmfx::dsp::cpuHasAvx2();

    const auto& hiss = state[0].hissFilter;
    hissPowerGain = hiss.b0 * hiss.b0 + std::pow (hiss.b1 - hiss.a1 * hiss.b0, 2.0) / (1.0 - hiss.a1 * hiss.a1);

    // Mains hum: the fundamental and four harmonics at their own levels, then 300..800 Hz.
    ToneSpec specs[16] = { { 50, -14.5 }, { 100, -27.8 }, { 150, -14.7 }, { 200, -29.7 }, { 250, -26.7 } };
    for (int i = 0; i < 11; ++i)
        specs[5 + i] = { 300.0 + 50.0 * i, -39.5 };
    toneCount = 0;
    tones.amplitude.fill (0.0);
    tones.cosStep.fill (1.0);
    tones.sinStep.fill (0.0);
    double tonePower = 0.0;
    for (const auto& spec : specs)
    {
        if (toneCount >= maxTones || spec.hz >= 0.45 * fs)
            continue;
        const auto t = (size_t) toneCount++;
        tones.cosStep[t] = std::cos (2.0 * pi * spec.hz / fs);
        tones.sinStep[t] = std::sin (2.0 * pi * spec.hz / fs);
        tones.amplitude[t] = std::pow (10.0, spec.db / 20.0) * std::sqrt (2.0);
        tonePower += std::pow (10.0, spec.db / 10.0);
    }
    hissShare = std::sqrt (std::max (1.0 - tonePower, 0.0));

    reset();
}

void Engine::clearDetectors() noexcept
{
    linkedMs1 = linkedMs2 = 0.0;
    crossMs1 = crossMs2 = 0.0;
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
    }
    grRing.fill (0.0);
    grWrite = 0;
    wetRing.fill (0.0f);
    dryRing.fill (0.0f);
    latencyIndex = 0;
    clearDetectors();
    updateTargets();
    for (auto& ch : state)
        for (auto* s : { &ch.inputGain, &ch.outputGain, &ch.mix, &ch.thresholdDb, &ch.slope })
            s->current = s->target;
    activeFade.setTarget (settings.active);
    activeFade.snap();
    appliedStereoMode = settings.stereoMode;
    appliedMonitor = settings.monitor;
    modeFade = 1.0;
    tones.c.fill (1.0);
    tones.s.fill (0.0);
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

QMFX_AVX2_CLONES void Engine::humOfChunk (int count, double level) noexcept
{
    // Every phasor turns one sample at a time; each sample's lines are summed in four interleaved
    // partial sums (the lines past toneCount, up to a multiple of four, have amplitude 0). Two
    // lines at a time as a pair: lanes (0, 1) of a group of four feed partial sums 0 and 1, lanes
    // (2, 3) sums 2 and 3, the groups in order. Two groups run side by side over the chunk, so
    // their phasors' chains overlap; the sums take the lines in the same order all the same.
    using qmfx::dsp::Pair;
    using qmfx::dsp::loadPair;
    using qmfx::dsp::storePair;
    auto& w = work;
    const auto lines = (size_t) ((toneCount + 3) & ~3);
    std::fill (w.humLow.begin(), w.humLow.begin() + 2 * count, 0.0);
    std::fill (w.humHigh.begin(), w.humHigh.begin() + 2 * count, 0.0);
    // Inlined, so that the AVX2 build of this function builds it too.
    auto run = [&] (size_t t, auto groupsTag) __attribute__ ((always_inline))
    {
        constexpr size_t groups = decltype (groupsTag)::value;
        Pair c[2 * groups], sn[2 * groups], cosStep[2 * groups], sinStep[2 * groups], amplitude[2 * groups];
        for (size_t j = 0; j < 2 * groups; ++j)
        {
            const size_t u = t + 2 * j;
            c[j] = loadPair (tones.c.data() + u);
            sn[j] = loadPair (tones.s.data() + u);
            cosStep[j] = loadPair (tones.cosStep.data() + u);
            sinStep[j] = loadPair (tones.sinStep.data() + u);
            amplitude[j] = loadPair (tones.amplitude.data() + u);
        }
        for (int i = 0; i < count; ++i)
        {
            double* lowAt = w.humLow.data() + 2 * i;
            double* highAt = w.humHigh.data() + 2 * i;
            Pair low = loadPair (lowAt), high = loadPair (highAt);
            for (size_t j = 0; j < 2 * groups; ++j)
            {
                const Pair nc = c[j] * cosStep[j] - sn[j] * sinStep[j];
                const Pair ns = sn[j] * cosStep[j] + c[j] * sinStep[j];
                c[j] = nc;
                sn[j] = ns;
                const Pair line = ns * amplitude[j];
                if (j % 2 == 0)
                    low = low + line;
                else
                    high = high + line;
            }
            storePair (lowAt, low);
            storePair (highAt, high);
        }
        for (size_t j = 0; j < 2 * groups; ++j)
        {
            storePair (tones.c.data() + t + 2 * j, c[j]);
            storePair (tones.s.data() + t + 2 * j, sn[j]);
        }
    };
    size_t t = 0;
    for (; t + 8 <= lines; t += 8)
        run (t, std::integral_constant<size_t, 2>());
    if (t < lines)
        run (t, std::integral_constant<size_t, 1>());
    for (int i = 0; i < count; ++i)
    {
        const Pair low = loadPair (w.humLow.data() + 2 * i), high = loadPair (w.humHigh.data() + 2 * i);
        w.hum[(size_t) i] = level * ((low.first() + low.second()) + (high.first() + high.second()));
    }
}

Engine::Floor Engine::beginBlock() noexcept
{
    updateTargets();
    if (clipResetRequest.exchange (0) != 0)
        clipLatch.exchange (0);
    // Noise 100 puts the whole hum-and-hiss floor at -74.3 dBFS RMS; 0.6 dB less per step below.
    const double noise = settings.noise;
    const double c = noise > 0.0 ? std::pow (10.0, ((noise - 100.0) * 0.6 - 74.3) / 20.0) : 0.0;
    return { c, c * hissShare / std::sqrt (hissPowerGain) };
}

void Engine::endBlock (const BlockMeters& m) noexcept
{
    // Flush the detectors' denormal tails (the cross detector may be negative).
    auto flush = [] (double& v) { if (std::abs (v) < 1e-30) v = 0.0; };
    flush (linkedMs1);
    flush (linkedMs2);
    flush (crossMs1);
    flush (crossMs2);
    for (auto& ch : state)
    {
        flush (ch.ms1);
        flush (ch.ms2);
    }

    for (int ci = 0; ci < channelCount; ++ci)
    {
        inputPeakDb[(size_t) ci].exchange ((float) (20.0 * std::log10 (m.inPeak[ci] + 1e-9)));
        outputPeakDb[(size_t) ci].exchange ((float) (20.0 * std::log10 (m.outPeak[ci] + 1e-9)));
        gainReductionDb[(size_t) ci].exchange ((float) m.grPeak[ci]);
        overThreshold[(size_t) ci].exchange (m.over[ci] ? 1 : 0);
    }
    if (m.clip)
        clipLatch.exchange (1);
}

void Engine::process (float* const* channels, int numSamples) noexcept
{
    const auto floor = beginBlock();
    activeFade.setTarget (settings.active);
    BlockMeters meters;
    for (int start = 0; start < numSamples;)
    {
        float* chunk[2] { channels[0] + start, channelCount == 2 ? channels[1] + start : nullptr };
        start += processChunk (chunk, std::min (chunkSize, numSamples - start), floor, meters);
    }
    endBlock (meters);
}

namespace
{
// Left/right states to mid/side and back: m = (l + r) / 2, s = (l - r) / 2; l = m + s, r = m - s.
void toMidSide (double& a, double& b) noexcept
{
    const double m = (a + b) * 0.5, sd = (a - b) * 0.5;
    a = m;
    b = sd;
}

void toLeftRight (double& a, double& b) noexcept
{
    const double l = a + b, r = a - b;
    a = l;
    b = r;
}
} // namespace

void Engine::switchModes() noexcept
{
    const bool wasMidSide = appliedStereoMode == stereoMidSide;
    const bool toMs = settings.stereoMode == stereoMidSide;
    appliedStereoMode = settings.stereoMode;
    appliedMonitor = settings.monitor;
    auto& a = state[0];
    auto& b = state[1];
    // Nothing is heard at this point, so the controls (a program loaded with the mode, say) land
    // on their targets: the new mode comes back with them, not gliding towards them.
    for (auto* ch : { &a, &b })
        for (auto* s : { &ch->inputGain, &ch->outputGain, &ch->mix, &ch->thresholdDb, &ch->slope })
            s->current = s->target;
    if (wasMidSide != toMs)
    {
        // The filters are linear and alike in both channels, so their states cross as the
        // signals do; the detectors hold mean squares, which cross with the cross product's:
        // mm = (ll + rr + 2 lr) / 4, ss = (ll + rr - 2 lr) / 4, ms = (ll - rr) / 4, and back
        // ll = mm + ss + 2 ms, rr = mm + ss - 2 ms, lr = mm - ss.
        const auto cross = toMs ? toMidSide : toLeftRight;
        for (auto [x, y] : { std::pair { &a.voicingHighPass, &b.voicingHighPass }, std::pair { &a.voicingPeak, &b.voicingPeak },
                             std::pair { &a.voicingShelf, &b.voicingShelf } })
        {
            cross (x->state.s1, y->state.s1);
            cross (x->state.s2, y->state.s2);
        }
        for (auto [x, y] : { std::pair { &a.detectorHighPass, &b.detectorHighPass }, std::pair { &a.detectorLowPass, &b.detectorLowPass },
                             std::pair { &a.sidechainShelf, &b.sidechainShelf }, std::pair { &a.harmonicHighPass, &b.harmonicHighPass } })
            cross (x->s, y->s);
        auto crossDetector = [toMs] (double& first, double& second, double& product)
        {
            const double p = first, q = second, c = product;
            if (toMs)
            {
                first = (p + q + 2.0 * c) * 0.25;
                second = (p + q - 2.0 * c) * 0.25;
                product = (p - q) * 0.25;
            }
            else
            {
                first = p + q + 2.0 * c;
                second = p + q - 2.0 * c;
                product = p - q;
            }
            first = std::max (first, 0.0);
            second = std::max (second, 0.0);
        };
        crossDetector (a.ms1, b.ms1, crossMs1);
        crossDetector (a.ms2, b.ms2, crossMs2);
    }
}


// One stage at a time over a chunk: each stage's loop carries only its own short recurrences (a
// filter's state, the detector), so consecutive samples overlap in the processor, and the
// logarithms and exponentials run back to back.
QMFX_AVX2_CLONES int Engine::processChunk (float* const* channels, int count, const Floor& floor, BlockMeters& meters) noexcept
{
    const int n = channelCount;
    auto& w = work;

    // Stage 1: the mode fade and the on/off crossfade, sample by sample. A mode switch lands on
    // the first sample of a chunk: the chunk before it stops short. With no switch under way and
    // the crossfade at rest, both stand still for the whole chunk.
    const bool switchPending = n == 2 && (settings.stereoMode != appliedStereoMode || settings.monitor != appliedMonitor);
    if (! switchPending && modeFade == 1.0 && activeFade.isSettled())
    {
        std::fill (w.fade.begin(), w.fade.begin() + count, 1.0);
        std::fill (w.ramp.begin(), w.ramp.begin() + count, activeFade.get());
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            if (n == 2 && (settings.stereoMode != appliedStereoMode || settings.monitor != appliedMonitor))
            {
                const double next = modeFade - rampStep;
                if (next <= 0.0)
                {
                    if (i > 0)
                    {
                        count = i;
                        break;
                    }
                    modeFade = 0.0;
                    switchModes();
                }
                else
                {
                    modeFade = next;
                }
            }
            else if (modeFade < 1.0)
            {
                modeFade = std::min (modeFade + rampStep, 1.0);
            }
            w.fade[(size_t) i] = modeFade;
            w.ramp[(size_t) i] = activeFade.next();
        }
    }
    const int stereoMode = appliedStereoMode;

    // Stage 2: input (non-finite samples read as 0), mid/side, hum and the hiss draws (in channel
    // order per sample, as one generator).
    const double c = floor.humLevel, e = floor.hissScale;
    for (int ci = 0; ci < n; ++ci)
    {
        const float* in = channels[ci];
        auto& dry = w.dry[(size_t) ci];
        for (int i = 0; i < count; ++i)
            dry[(size_t) i] = finiteOrZero (in[i]);
    }
    // The processed path's input: the dry input, or mid and side.
    const bool midSideInput = n == 2 && stereoMode == stereoMidSide;
    if (midSideInput)
    {
        for (int i = 0; i < count; ++i)
        {
            const double x0 = w.dry[0][(size_t) i], x1 = w.dry[1][(size_t) i];
            w.x[0][(size_t) i] = (x0 + x1) * 0.5;
            w.x[1][(size_t) i] = (x0 - x1) * 0.5;
        }
    }
    const auto& input = midSideInput ? w.x : w.dry;
    if (c > 0.0)
    {
        humOfChunk (count, c);
        for (int i = 0; i < count; ++i)
        {
            for (int ci = 0; ci < n; ++ci)
            {
                noiseState ^= noiseState << 13;
                noiseState ^= noiseState >> 7;
                noiseState ^= noiseState << 17;
                const double u = (double) (noiseState >> 11) * 0x1.0p-53;
                w.hiss[ci][(size_t) i] = (2.0 * u - 1.0) * 1.7320508075688772;
            }
        }
    }

    // Stage 3, per channel: gain, floor, peak, voicing and the detector chain (both channels as
    // one pair in stereo).
    if (n == 2)
        runInputStagesAsPair (input, count, c > 0.0, e, meters);
    for (int ci = 0; ci < n && n == 1; ++ci)
    {
        auto& ch = state[(size_t) ci];
        double peak = meters.inPeak[ci];
        for (int i = 0; i < count; ++i)
        {
            double a = ch.inputGain.step() * input[(size_t) ci][(size_t) i];
            if (c > 0.0)
                a += e * ch.hissFilter.process (w.hiss[ci][(size_t) i]) + w.hum[(size_t) i];
            peak = std::max (peak, std::abs (a));
            w.colour[ci][(size_t) i] = voicingGain * ch.voicingShelf.process (ch.voicingPeak.process (firstOrderSection (ch.voicingHighPass, a)));
            const double lp = ch.detectorLowPass.process (ch.detectorHighPass.process (a));
            const double f = ch.sidechainShelf.process (lp);
            w.detected[ci][(size_t) i] = ch.scFilter ? f : lp;
        }
        meters.inPeak[ci] = peak;
    }

    // Stage 4: the RMS detectors on the squared detector signals. Every channel's own detector
    // runs in every mode, and in stereo the cross product's and the linked one on the louder of
    // left and right (in MS taken back from mid and side: the detector chain is linear); in
    // Stereo mode the linked one is the one used.
    const bool linked = n == 2 && stereoMode == stereoLinked;
    if (n == 1)
    {
        auto& ch = state[0];
        for (int i = 0; i < count; ++i)
        {
            const double v = w.detected[0][(size_t) i];
            ch.ms1 += (v * v - ch.ms1) * k1;
            ch.ms2 += (ch.ms1 - ch.ms2) * k2;
            w.ms[0][(size_t) i] = ch.ms2;
        }
    }
    else
    {
        runDetectorsAsPairs (count, linked, stereoMode == stereoMidSide);
    }

    // Stage 5: the detector levels in dB (once for linked channels, which share one detector),
    // a chunk of logarithms at a time.
    for (int ci = 0; ci < (linked ? 1 : n); ++ci)
    {
        auto& level = w.level[(size_t) ci];
        const auto& ms = w.ms[(size_t) ci];
        for (int i = 0; i < count; ++i)
            level[(size_t) i] = 2.0 * ms[(size_t) i] + 1e-30;
        qmfx::dsp::quickLogs (level.data(), level.data(), count, wideMaths);
        for (int i = 0; i < count; ++i)
            level[(size_t) i] *= dbPerNeper;
    }
    if (linked)
        w.level[1] = w.level[0];

    // Stage 6: the gain computer and its delay (the delayed reduction in dB into level), then
    // the VCA gains, a chunk of exponentials at a time.
    if (n == 2)
    {
        runReductionAsPair (count, meters);
    }
    else
    {
        auto& ch = state[0];
        auto& level = w.level[0];
        constexpr int ringMask = grRingSize - 1;
        for (int i = 0; i < count; ++i)
        {
            const double overshoot = level[(size_t) i] - ch.thresholdDb.step();
            const double slope = ch.slope.step();
            const double heard = w.ramp[(size_t) i];
            meters.over[0] = meters.over[0] || (overshoot > 0.0 && heard > 0.0);
            const int wi = grWrite;
            grRing[(size_t) (2 * wi)] = overshoot > 0.0 ? slope * overshoot : 0.0;
            const int ri = (wi - grDelayWhole) & ringMask;
            const double grD = (1.0 - grDelayFraction) * grRing[(size_t) (2 * ri)] + grDelayFraction * grRing[(size_t) (2 * ((ri - 1) & ringMask))];
            grWrite = (wi + 1) & ringMask;
            meters.grPeak[0] = std::max (meters.grPeak[0], grD * heard);
            level[(size_t) i] = grD;
        }
    }
    for (int ci = 0; ci < n; ++ci)
    {
        const auto& reduction = w.level[(size_t) ci];
        auto& gain = w.gain[(size_t) ci];
        for (int i = 0; i < count; ++i)
            gain[(size_t) i] = -reduction[(size_t) i] * nepersPerDb;
        qmfx::dsp::quickExps (gain.data(), gain.data(), count, wideMaths);
        for (int i = 0; i < count; ++i)
            gain[(size_t) i] = reduction[(size_t) i] == 0.0 ? 1.0 : gain[(size_t) i];
    }

    // Stage 7: the VCA, the harmonic term and the mix; then the mid/side decode, monitor and
    // fade, latency and the on/off crossfade.
    if (n == 2)
    {
        runOutputStagesAsPair (count);
        runMonitorAndLatencyAsPair (channels, count, meters);
        return count;
    }

    auto& ch = state[0];
    for (int i = 0; i < count; ++i)
    {
        const double mix = ch.mix.step();
        const double gOut = ch.outputGain.step();
        const double colour = w.colour[0][(size_t) i];
        const double wet = w.gain[0][(size_t) i] * colour;
        const double h = ch.harmonicHighPass.process ((std::sqrt (wet * wet + 2.5e-5) - 0.005) * 0.00075);
        w.y[0][(size_t) i] = gOut * (mix * (wet + h) + (1.0 - mix) * 0.9535 * colour);
    }
    double outPeak = meters.outPeak[0];
    for (int i = 0; i < count; ++i)
    {
        const double ramp = w.ramp[(size_t) i];
        double wet = w.y[0][(size_t) i], d = w.dry[0][(size_t) i];
        if (latencySamples > 0)
        {
            const auto k = (size_t) (2 * latencyIndex);
            const float delayedWet = wetRing[k], delayedDry = dryRing[k];
            wetRing[k] = (float) wet;
            dryRing[k] = (float) d;
            if (++latencyIndex >= latencySamples)
                latencyIndex = 0;
            wet = delayedWet;
            d = delayedDry;
        }
        const double out = ramp * wet + (1.0 - ramp) * d;
        outPeak = std::max (outPeak, std::abs (out));
        channels[0][i] = (float) out;
    }
    meters.outPeak[0] = outPeak;
    if (outPeak >= 1.0 || meters.inPeak[0] >= 1.0)
        meters.clip = true;
    return count;
}

namespace
{
using qmfx::dsp::Pair;

Pair pairOf (const Smoother& l, const Smoother& r, double Smoother::*field) noexcept { return { l.*field, r.*field }; }

void store (Pair p, Smoother& l, Smoother& r) noexcept
{
    l.current = p.first();
    r.current = p.second();
}

/** Both channels' first-order sections (one design) as a pair; the coefficients are held here,
    so the loops that run it need not read them again after every store. */
struct FirstOrderPair
{
    Pair b0, b1, a1, s;

    FirstOrderPair (const FirstOrder& l, const FirstOrder& r) noexcept : b0 (l.b0), b1 (l.b1), a1 (l.a1), s (l.s, r.s) {}

    Pair process (Pair x) noexcept
    {
        const Pair y = b0 * x + s;
        s = b1 * x - a1 * y;
        return y;
    }
    void storeTo (FirstOrder& l, FirstOrder& r) const noexcept
    {
        l.s = s.first();
        r.s = s.second();
    }
};

/** A state under 1e-30 set to 0, as the framework's sections do (for the finite states here,
    keeping what is at least 1e-30 is the same as clearing what is below it). */
inline Pair flushed (Pair v) noexcept
{
#if QMFX_PAIR_SSE2
    return _mm_and_pd (v.v, _mm_cmpge_pd (qmfx::dsp::abs (v).v, _mm_set1_pd (1e-30)));
#else
    return qmfx::dsp::select (qmfx::dsp::abs (v) < Pair (1e-30), Pair (0.0), v);
#endif
}

/** Both channels' second-order sections (one design) as a pair: the framework's transposed
    direct form II step, lane by lane, with the coefficients held here. */
struct SectionPair
{
    Pair b0, b1, b2, a1, a2, s1, s2;

    SectionPair (const Section& l, const Section& r) noexcept
        : b0 (l.c.b0), b1 (l.c.b1), b2 (l.c.b2), a1 (l.c.a1), a2 (l.c.a2), s1 (l.state.s1, r.state.s1), s2 (l.state.s2, r.state.s2)
    {
    }

    Pair process (Pair x) noexcept
    {
        const Pair y = b0 * x + s1;
        const Pair n1 = b1 * x - a1 * y + s2;
        const Pair n2 = b2 * x - a2 * y;
        s1 = flushed (n1);
        s2 = flushed (n2);
        return y;
    }
    /** The same step for a first-order design (b2 = a2 = 0), whose second state stays 0. */
    Pair processFirstOrder (Pair x) noexcept
    {
        const Pair y = b0 * x + s1;
        s1 = flushed (b1 * x - a1 * y);
        return y;
    }
    void storeTo (Section& l, Section& r) const noexcept
    {
        l.state = { s1.first(), s2.first() };
        r.state = { s1.second(), s2.second() };
    }
};

} // namespace

// Stage 3 for a stereo pair: the same steps as the one-channel loop, lane 0 left, lane 1 right
// (every channel has the same designs and smoothing; only the states and targets differ).
QMFX_AVX2_CLONES void Engine::runInputStagesAsPair (const std::array<Work::Line, 2>& input, int count, bool withFloor, double hissScale, BlockMeters& meters) noexcept
{
    auto& w = work;
    auto& l = state[0];
    auto& r = state[1];
    SectionPair highPass (l.voicingHighPass, r.voicingHighPass), peakSection (l.voicingPeak, r.voicingPeak), shelf (l.voicingShelf, r.voicingShelf);
    FirstOrderPair detectorHighPass (l.detectorHighPass, r.detectorHighPass), detectorLowPass (l.detectorLowPass, r.detectorLowPass),
        sidechainShelf (l.sidechainShelf, r.sidechainShelf), hiss (l.hissFilter, r.hissFilter);
    Pair gain = pairOf (l.inputGain, r.inputGain, &Smoother::current);
    const Pair gainTarget = pairOf (l.inputGain, r.inputGain, &Smoother::target), gainCoefficient (l.inputGain.coefficient);
    const bool gainSteady = l.inputGain.settled() && r.inputGain.settled();
    Pair peak (meters.inPeak[0], meters.inPeak[1]);
    const Pair voicing (voicingGain), e (hissScale);
    const auto shelved = Pair (l.scFilter ? 1.0 : 0.0, r.scFilter ? 1.0 : 0.0) > Pair (0.0);
    for (int i = 0; i < count; ++i)
    {
        const auto k = (size_t) i;
        if (! gainSteady)
            gain = gain + (gainTarget - gain) * gainCoefficient;
        Pair a = gain * Pair (input[0][k], input[1][k]);
        if (withFloor)
            a = a + (e * hiss.process (Pair (w.hiss[0][k], w.hiss[1][k])) + Pair (w.hum[k]));
        peak = qmfx::dsp::max (peak, qmfx::dsp::abs (a));
        const Pair colour = voicing * shelf.process (peakSection.process (highPass.processFirstOrder (a)));
        w.colour[0][k] = colour.first();
        w.colour[1][k] = colour.second();
        const Pair lp = detectorLowPass.process (detectorHighPass.process (a));
        const Pair detected = qmfx::dsp::select (shelved, sidechainShelf.process (lp), lp);
        w.detected[0][k] = detected.first();
        w.detected[1][k] = detected.second();
    }
    highPass.storeTo (l.voicingHighPass, r.voicingHighPass);
    peakSection.storeTo (l.voicingPeak, r.voicingPeak);
    shelf.storeTo (l.voicingShelf, r.voicingShelf);
    detectorHighPass.storeTo (l.detectorHighPass, r.detectorHighPass);
    detectorLowPass.storeTo (l.detectorLowPass, r.detectorLowPass);
    sidechainShelf.storeTo (l.sidechainShelf, r.sidechainShelf);
    hiss.storeTo (l.hissFilter, r.hissFilter);
    store (gain, l.inputGain, r.inputGain);
    meters.inPeak[0] = peak.first();
    meters.inPeak[1] = peak.second();
}

// The detectors for a stereo pair: the channels' own as one pair, the cross product's and the
// linked one as another (lane by lane the one-channel steps).
QMFX_AVX2_CLONES void Engine::runDetectorsAsPairs (int count, bool linked, bool midSide) noexcept
{
    auto& w = work;
    auto& l = state[0];
    auto& r = state[1];
    Pair own1 (l.ms1, r.ms1), own2 (l.ms2, r.ms2), both1 (crossMs1, linkedMs1), both2 (crossMs2, linkedMs2);
    const Pair c1 (k1), c2 (k2);
    for (int i = 0; i < count; ++i)
    {
        const auto k = (size_t) i;
        const double v0 = w.detected[0][k], v1 = w.detected[1][k];
        const Pair v (v0, v1);
        const Pair q = v * v;
        own1 = own1 + (q - own1) * c1;
        own2 = own2 + (own1 - own2) * c2;
        const double ql = midSide ? (v0 + v1) * (v0 + v1) : q.first(), qr = midSide ? (v0 - v1) * (v0 - v1) : q.second();
        both1 = both1 + (Pair (v0 * v1, qr > ql ? qr : ql) - both1) * c1;
        both2 = both2 + (both1 - both2) * c2;
        if (linked)
        {
            w.ms[0][k] = both2.second();
        }
        else
        {
            w.ms[0][k] = own2.first();
            w.ms[1][k] = own2.second();
        }
    }
    l.ms1 = own1.first();
    r.ms1 = own1.second();
    l.ms2 = own2.first();
    r.ms2 = own2.second();
    crossMs1 = both1.first();
    linkedMs1 = both1.second();
    crossMs2 = both2.first();
    linkedMs2 = both2.second();
}

// The gain computer and its delay for a stereo pair: the reduction delayed into level, the
// meters' largest reduction heard and whether the threshold was crossed while heard.
QMFX_AVX2_CLONES void Engine::runReductionAsPair (int count, BlockMeters& meters) noexcept
{
    auto& w = work;
    auto& l = state[0];
    auto& r = state[1];
    constexpr int ringMask = grRingSize - 1;
    Pair threshold = pairOf (l.thresholdDb, r.thresholdDb, &Smoother::current), slope = pairOf (l.slope, r.slope, &Smoother::current);
    const Pair thresholdTarget = pairOf (l.thresholdDb, r.thresholdDb, &Smoother::target),
               slopeTarget = pairOf (l.slope, r.slope, &Smoother::target), coefficient (l.thresholdDb.coefficient);
    const bool thresholdSteady = l.thresholdDb.settled() && r.thresholdDb.settled();
    const bool slopeSteady = l.slope.settled() && r.slope.settled();
    const Pair zero (0.0), one (1.0), later (1.0 - grDelayFraction), earlier (grDelayFraction);
    Pair over (meters.over[0] ? 1.0 : 0.0, meters.over[1] ? 1.0 : 0.0), grPeak (meters.grPeak[0], meters.grPeak[1]);
    int wi = grWrite;
    for (int i = 0; i < count; ++i)
    {
        const auto k = (size_t) i;
        // As Smoother::step, lane by lane: a settled lane stays exactly where it is.
        if (! thresholdSteady)
            threshold = select (threshold == thresholdTarget, threshold, threshold + (thresholdTarget - threshold) * coefficient);
        if (! slopeSteady)
            slope = select (slope == slopeTarget, slope, slope + (slopeTarget - slope) * coefficient);
        const Pair overshoot = Pair (w.level[0][k], w.level[1][k]) - threshold;
        const Pair heard (w.ramp[k]);
        const auto above = overshoot > zero;
        over = qmfx::dsp::max (over, select (above && (heard > zero), one, zero));
        qmfx::dsp::storePair (grRing.data() + 2 * wi, select (above, slope * overshoot, zero));
        const int ri = (wi - grDelayWhole) & ringMask;
        const Pair grD = later * qmfx::dsp::loadPair (grRing.data() + 2 * ri) + earlier * qmfx::dsp::loadPair (grRing.data() + 2 * ((ri - 1) & ringMask));
        wi = (wi + 1) & ringMask;
        grPeak = qmfx::dsp::max (grPeak, grD * heard);
        w.level[0][k] = grD.first();
        w.level[1][k] = grD.second();
    }
    grWrite = wi;
    store (threshold, l.thresholdDb, r.thresholdDb);
    store (slope, l.slope, r.slope);
    meters.over[0] = over.first() > 0.0;
    meters.over[1] = over.second() > 0.0;
    meters.grPeak[0] = grPeak.first();
    meters.grPeak[1] = grPeak.second();
}

// The VCA gains, the harmonic term and the mix for a stereo pair.
QMFX_AVX2_CLONES void Engine::runOutputStagesAsPair (int count) noexcept
{
    auto& w = work;
    auto& l = state[0];
    auto& r = state[1];
    Pair mix = pairOf (l.mix, r.mix, &Smoother::current), out = pairOf (l.outputGain, r.outputGain, &Smoother::current);
    const Pair mixTarget = pairOf (l.mix, r.mix, &Smoother::target), outTarget = pairOf (l.outputGain, r.outputGain, &Smoother::target);
    const Pair mixCoefficient (l.mix.coefficient), outCoefficient (l.outputGain.coefficient);
    FirstOrderPair harmonic (l.harmonicHighPass, r.harmonicHighPass);
    const bool steady = l.mix.settled() && r.mix.settled() && l.outputGain.settled() && r.outputGain.settled();
    for (int i = 0; i < count; ++i)
    {
        const auto k = (size_t) i;
        if (! steady)
        {
            mix = mix + (mixTarget - mix) * mixCoefficient;
            out = out + (outTarget - out) * outCoefficient;
        }
        const Pair colour (w.colour[0][k], w.colour[1][k]);
        const Pair wet = Pair (w.gain[0][k], w.gain[1][k]) * colour;
        const Pair h = harmonic.process ((qmfx::dsp::sqrt (wet * wet + Pair (2.5e-5)) - Pair (0.005)) * Pair (0.00075));
        const Pair y = out * (mix * (wet + h) + (Pair (1.0) - mix) * Pair (0.9535) * colour);
        w.y[0][k] = y.first();
        w.y[1][k] = y.second();
    }
    store (mix, l.mix, r.mix);
    store (out, l.outputGain, r.outputGain);
    harmonic.storeTo (l.harmonicHighPass, r.harmonicHighPass);
}

namespace
{
// The monitor routings of a stereo pair (after the mid/side decode where the mode has one).
enum Route
{
    routeBoth,
    routeLeft,
    routeRight,
    routeMono,
    routeMidSide,
    routeMidSideSum,
    routeMidSideDifference
};

Route routeOf (int mode, int monitor) noexcept
{
    if (mode == stereoMidSide)
        return monitor == monitorLeft || monitor == monitorMono ? routeMidSideSum : (monitor == monitorRight ? routeMidSideDifference : routeMidSide);
    return monitor == monitorLeft ? routeLeft : (monitor == monitorRight ? routeRight : (monitor == monitorMono ? routeMono : routeBoth));
}

template <int route>
Pair routed (Pair y) noexcept
{
    double a = y.first(), b = y.second();
    if constexpr (route >= routeMidSide)
    {
        const double l = a + b, r = a - b;
        a = l;
        b = r;
    }
    if constexpr (route == routeLeft)
        b = 0.0;
    if constexpr (route == routeRight)
        a = 0.0;
    if constexpr (route == routeMono || route == routeMidSideSum)
        a = b = (a + b) * 0.5;
    if constexpr (route == routeMidSideDifference)
        a = b = (a - b) * 0.5;
    if constexpr (route == routeBoth)
        return y;
    return Pair (a, b);
}
} // namespace

// The monitor and its fade, the latency lines and the on/off crossfade for a stereo pair, into
// the host's channels.
QMFX_AVX2_CLONES void Engine::runMonitorAndLatencyAsPair (float* const* channels, int count, BlockMeters& meters) noexcept
{
    auto run = [&] (auto routeTag) __attribute__ ((always_inline))
    {
        constexpr int route = decltype (routeTag)::value;
        auto& w = work;
        Pair outPeak (meters.outPeak[0], meters.outPeak[1]);
        const Pair one (1.0);
        int at = latencyIndex;
        for (int i = 0; i < count; ++i)
        {
            const auto k = (size_t) i;
            Pair wet = routed<route> (Pair (w.y[0][k], w.y[1][k])) * Pair (w.fade[k]);
            Pair d (w.dry[0][k], w.dry[1][k]);
            if (latencySamples > 0)
            {
                const auto j = (size_t) (2 * at);
                const Pair delayedWet (wetRing[j], wetRing[j + 1]), delayedDry (dryRing[j], dryRing[j + 1]);
                wetRing[j] = (float) wet.first();
                wetRing[j + 1] = (float) wet.second();
                dryRing[j] = (float) d.first();
                dryRing[j + 1] = (float) d.second();
                if (++at >= latencySamples)
                    at = 0;
                wet = delayedWet;
                d = delayedDry;
            }
            const Pair ramp (w.ramp[k]);
            const Pair out = ramp * wet + (one - ramp) * d;
            outPeak = qmfx::dsp::max (outPeak, qmfx::dsp::abs (out));
            channels[0][i] = (float) out.first();
            channels[1][i] = (float) out.second();
        }
        latencyIndex = at;
        meters.outPeak[0] = outPeak.first();
        meters.outPeak[1] = outPeak.second();
    };
    switch (routeOf (appliedStereoMode, appliedMonitor))
    {
        case routeBoth: run (std::integral_constant<int, routeBoth>()); break;
        case routeLeft: run (std::integral_constant<int, routeLeft>()); break;
        case routeRight: run (std::integral_constant<int, routeRight>()); break;
        case routeMono: run (std::integral_constant<int, routeMono>()); break;
        case routeMidSide: run (std::integral_constant<int, routeMidSide>()); break;
        case routeMidSideSum: run (std::integral_constant<int, routeMidSideSum>()); break;
        case routeMidSideDifference: run (std::integral_constant<int, routeMidSideDifference>()); break;
    }
    for (int ci = 0; ci < 2; ++ci)
        if (meters.outPeak[ci] >= 1.0 || meters.inPeak[ci] >= 1.0)
            meters.clip = true;
}

} // namespace umbrel::dsp
