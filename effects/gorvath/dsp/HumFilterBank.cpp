/*
 * Removes hum by passing the gained input through a high-pass choice and then a chain of band
 * cuts. update turns the public settings into smoothed targets; process splits each block into
 * runs of at most 16 samples, works out the controls of every sample in the run, lets runStages
 * filter it and writes the result back in place. The coefficients in current are carried from run
 * to run and stepped towards target while a frequency or Q glides. prepare has to come before
 * process, since it sets the smoothing speeds and the channel count.
 */
#include "effects/gorvath/dsp/HumFilterBank.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace gorvath::dsp
{
using qmfx::dsp::Pair;

namespace
{
// Butterworth section qualities: one section for 12 dB/oct, two in cascade for 24 dB/oct.
constexpr double butterworthQ2 = 0.70710678118654752;
// A section's gain at its corner equals its quality, and these two multiply to 0.7071, so the
// cascade is 3 dB down at the corner just like the single section.
constexpr double butterworthQ4a = 0.541196100146197;
constexpr double butterworthQ4b = 1.3065629648763764;
constexpr double harmonicLimit = 0.45; // of the sample rate: sections above it stay neutral
constexpr double inverseBoost = 0.3;   // "Inverse" boosts by this fraction of the cut
constexpr double inverseMinQ = 20.0;

void raiseMax (std::atomic<float>& a, float v) noexcept
{
    // The reader can reset the meter between this load and the exchange. A failed exchange reloads
    // old, so the loop tries again only while v is still the larger value.
    auto old = a.load (std::memory_order_relaxed);
    while (v > old && ! a.compare_exchange_weak (old, v, std::memory_order_relaxed))
    {
    }
}
} // namespace

HumFilterBank::HumFilterBank() noexcept = default;

double HumFilterBank::outputGainDb (const HumSettings& s) noexcept
{
    if (! s.inverse)
        return s.inputGainDb;
    double sum = 0.0;
    for (auto c : s.cutDb)
        sum += std::abs (c);
    // Four cuts of 25 dB sum to 100, so the gain drops by 10 dB.
    return s.inputGainDb - std::sqrt (sum);
}

double HumFilterBank::effectiveQ (const HumSettings& s) noexcept
{
    return s.inverse ? std::max (s.q, inverseMinQ) : s.q;
}

void HumFilterBank::prepare (double newRate, int channels) noexcept
{
    const auto fs = newRate > 0.0 ? newRate : 48000.0;
    sampleRate.store (fs, std::memory_order_relaxed);
    numChannels = std::clamp (channels, 1, maxChannels);
    // At 48 kHz the time constant is 480 samples, giving about 0.0021 per sample and 0.0328 per
    // 16-sample interval. The second moves a one-pole stage as far as sixteen steps of the first,
    // so values advanced per interval glide at the same pace as those advanced per sample.
    sampleCoef = 1.0 - std::exp (-1.0 / (smoothingSeconds * fs));
    blockCoef = 1.0 - std::exp (-(double) redesignInterval / (smoothingSeconds * fs));
    crossfade.length = std::max (1, (int) std::lround (fadeSeconds * fs));
    // Needs the new rate stored first, because both the section designs and the harmonic limit
    // read it.
    update (true);
    for (auto& channel : state)
        for (auto& s : channel)
            s = {};
}

double HumFilterBank::depthFor (int harmonic) const noexcept
{
    // A depth of 0 makes the section add nothing, so the signal passes unchanged. With 400 Hz hum
    // the eighth harmonic lies at 3200 Hz, which exceeds the limit at rates below about 7111 Hz.
    if (harmonic * settings.humFreq > harmonicLimit * rate())
        return 0.0;
    const auto cut = std::abs (settings.cutDb[harmonic - 1]);
    const auto db = settings.inverse ? inverseBoost * cut : -cut;
    // The gain at the harmonic's centre is 1 + depth. A 20 dB cut gives 0.1 - 1 = -0.9; inverted
    // it becomes a 6 dB boost, about 1.995 - 1 = 0.995.
    return std::pow (10.0, db / 20.0) - 1.0;
}

void HumFilterBank::update (bool immediate) noexcept
{
    // Frequencies and Q must be above 0 here, or the logarithm is not finite.
    logFreq.set (std::log (settings.humFreq), immediate);
    logQ.set (std::log (effectiveQ (settings)), immediate);
    logHighPass.set (std::log (settings.highPassFreq), immediate);
    outputGain.set (std::pow (10.0, outputGainDb() / 20.0), immediate);
    for (int n = 1; n <= numHarmonics; ++n)
        depth[n - 1].set (depthFor (n), immediate);

    const auto hp = settings.highPassOn;
    // Exactly one of the three targets is 1. All three glide with the same coefficient, so their
    // sum stays at 1 apart from rounding and a mode change acts as a crossfade.
    weightOff.set (hp ? 0.0 : 1.0, immediate);
    weight12.set (hp && ! settings.highPassSteep ? 1.0 : 0.0, immediate);
    weight24.set (hp && settings.highPassSteep ? 1.0 : 0.0, immediate);

    const auto wet = settings.active ? 1.0 : 0.0;
    if (immediate)
    {
        crossfade.settle (wet);
        // The logs have just stopped moving, so this design uses the exact settings. Clearing the
        // countdown makes the next process call start a fresh interval.
        target = current = designSections();
        interpolating = false;
        samplesToRedesign = 0;
    }
    else
    {
        // Does nothing when the level is already the fade's goal, so calling update for every
        // block does not restart a running fade.
        crossfade.fadeTo (wet);
    }
}

void HumFilterBank::settleCrossfade() noexcept
{
    crossfade.settle (settings.active ? 1.0 : 0.0);
}

std::array<SvfCoefficients, HumFilterBank::numSections> HumFilterBank::designSections() const noexcept
{
    const auto fs = rate() > 0.0 ? rate() : 48000.0;
    // A value at rest is taken straight from the settings, which avoids the rounding of a trip
    // through log and exp.
    const auto f0 = logFreq.moving ? std::exp (logFreq.value) : settings.humFreq;
    const auto q = logQ.moving ? std::exp (logQ.value) : effectiveQ (settings);
    const auto fhp = logHighPass.moving ? std::exp (logHighPass.value) : settings.highPassFreq;
    // Sections beyond the limit still run, so their design frequency is held below half the sample
    // rate, where the tangent in the band design would blow up.
    const auto limit = harmonicLimit * fs;

    std::array<SvfCoefficients, numSections> s;
    for (int n = 1; n <= numHarmonics; ++n)
        s[(size_t) n - 1] = designBandSection (std::min (limit, n * f0), q, fs);
    const auto fc = std::min (limit, fhp);
    s[8] = designHighPassSection (fc, butterworthQ2, fs);
    s[9] = designHighPassSection (fc, butterworthQ4a, fs);
    s[10] = designHighPassSection (fc, butterworthQ4b, fs);
    return s;
}

void HumFilterBank::redesignTarget() noexcept
{
    // Advances the glides by one whole interval, designs the sections for that point and spreads
    // the difference over sixteen equal steps. A k going from 0.10 to 0.26 moves by 0.01 per
    // sample. current must already stand at the start of the interval.
    logFreq.advance (blockCoef);
    logQ.advance (blockCoef);
    logHighPass.advance (blockCoef);
    target = designSections();
    constexpr double inv = 1.0 / redesignInterval;
    for (size_t i = 0; i < (size_t) numSections; ++i)
    {
        step[i].k = (target[i].k - current[i].k) * inv;
        step[i].a1 = (target[i].a1 - current[i].a1) * inv;
        step[i].a2 = (target[i].a2 - current[i].a2) * inv;
        step[i].a3 = (target[i].a3 - current[i].a3) * inv;
    }
    interpolating = true;
}

template <bool settled, typename V, typename States>
void HumFilterBank::runStages (States& st, const V* raw, V* out, const RunControls& rc, int run) noexcept
{
    // Settled: every section's coefficients and every cut hold for the whole run.
    SvfCoefficientsOf<V> spread[settled ? numSections : 1];
    V cutOf[settled ? numHarmonics : 1];
    if constexpr (settled)
    {
        for (int i = 0; i < numSections; ++i)
            spread[i] = SvfCoefficientsOf<V>::spread (current[(size_t) i]);
        for (int h = 0; h < numHarmonics; ++h)
            cutOf[h] = V (rc.cut[h][0]);
    }

    // Each section steps its own coefficients as it takes its next sample (every section takes
    // its samples in order), so they match those of the sample it works on.
    const auto coefficients = [&] (int section) -> const auto& {
        if constexpr (settled)
        {
            return spread[section];
        }
        else
        {
            // This steps the shared coefficients in place, so each section may ask for them only
            // once per sample. That is why stereo runs both channels in one call: a second call
            // would step them twice as far.
            auto& c = current[(size_t) section];
            if (rc.interpolated)
            {
                const auto& d = step[(size_t) section];
                c.k += d.k;
                c.a1 += d.a1;
                c.a2 += d.a2;
                c.a3 += d.a3;
            }
            return c;
        }
    };
    const auto cut = [&] (int h, int j) {
        if constexpr (settled)
            return cutOf[h];
        else
            return V (rc.cut[h][j]);
    };

    // The high-passes: the 12 dB/oct one and the first of the 24 dB/oct pair on each sample, the
    // second of the pair a sample behind (skewed as the cuts below).
    auto& scratch = [this]() -> StageScratch<V>& {
        if constexpr (std::is_same_v<V, double>)
            return monoScratch;
        else
            return pairScratch;
    }();
    auto& s = scratch.s;
    auto& hA = scratch.hA;
    auto& t = scratch.t;
    auto& y = scratch.y;
    for (int j = 0; j <= run; ++j)
    {
        if (j < run)
        {
            // raw is kept apart from the gained signal because the crossfade at the end needs the
            // input as it came.
            s[j] = raw[j] * V (rc.gain[j]);
            const auto& c8 = coefficients (8);
            const auto& c9 = coefficients (9);
            const auto a = stepSection (c8, st[8], s[j]);
            hA[j] = s[j] - V (c8.k) * a.band - a.low;
            const auto b = stepSection (c9, st[9], s[j]);
            t[j] = s[j] - V (c9.k) * b.band - b.low;
        }
        if (j == 0)
            continue;
        // The loop makes one extra pass to drain this delayed section. With a run of 16, pass 0
        // feeds only the first two high-passes and pass 16 only handles sample 15 here.
        const int k = j - 1;
        const auto& c10 = coefficients (10);
        const auto c = stepSection (c10, st[10], t[k]);
        const V hB = t[k] - V (c10.k) * c.band - c.low;
        mixModes (y[0][k], s[k], hA[k], hB, rc, k);
    }

    // The eight cuts in series, skewed: step i runs cut h on sample i - h, so the eight sections
    // of one step are independent and overlap instead of each waiting on the one before. Each
    // section still sees its samples in order, with that sample's coefficients.
    for (int i = 0; i < run + numHarmonics - 1; ++i)
        for (int h = std::max (0, i - run + 1); h <= std::min (numHarmonics - 1, i); ++h)
        {
            // A run of 16 takes 23 steps. Step 3 puts cut 0 on sample 3 and cut 3 on sample 0; the
            // input y[h][j] was written one step earlier by cut h - 1.
            const int j = i - h;
            y[h + 1][j] = y[h][j] + cut (h, j) * stepSection (coefficients (h), st[h], y[h][j]).band;
        }

    for (int j = 0; j < run; ++j)
    {
        // A finished fade returns exactly 0 or 1, so these comparisons are reliable. When off, the
        // output is the input without the gain, yet the filters have run and their states are up
        // to date when the effect returns.
        const double wet = rc.wet[j];
        if (wet == 1.0)
            out[j] = y[numHarmonics][j];
        else if (wet == 0.0)
            out[j] = raw[j];
        else
            out[j] = V (1.0 - wet) * raw[j] + V (wet) * y[numHarmonics][j];
    }
}

template <typename V>
void HumFilterBank::mixModes (V& y, V s, V hA, V hB, const RunControls& rc, int j) noexcept
{
    // A weight that has arrived equals 1 exactly, so a settled mode is copied without any mixing.
    const double wOff = rc.weightOff[j], w12 = rc.weight12[j], w24 = rc.weight24[j];
    if (wOff == 1.0)
        y = s;
    else if (w12 == 1.0)
        y = hA;
    else if (w24 == 1.0)
        y = hB;
    else
        y = V (wOff) * s + V (w12) * hA + V (w24) * hB;
}

void HumFilterBank::process (float* const* channels, int count, int numSamples) noexcept
{
    // Decaying filter states would otherwise sink into denormal numbers, which are slow to compute
    // on many processors.
    juce::ScopedNoDenormals noDenormals;
    const auto n = std::min (numChannels, count);
    if (n < 1 || numSamples < 1)
        return;

    float blockPeak[maxChannels] {};
    // state is the lasting home of the filter memories. They are regrouped by channel pair here
    // and written back after the last run.
    if (n == 2)
        for (size_t k = 0; k < (size_t) numSections; ++k)
            pairState[k] = { { state[0][k].ic1, state[1][k].ic1 }, { state[0][k].ic2, state[1][k].ic2 } };

    const auto publish = [&] (int ch, int i, double value) {
        const auto f = (float) value;
        channels[ch][i] = f;
        const auto mag = std::abs (f);
        blockPeak[ch] = std::max (blockPeak[ch], mag); // a clip shows as a peak over 1
    };
    // A stray NaN or Inf would otherwise poison every later sample of the block.
    const auto input = [&] (int ch, int i) {
        const auto in = channels[ch][i];
        return std::isfinite (in) ? (double) in : 0.0;
    };

    int pos = 0;
    while (pos < numSamples)
    {
        if (samplesToRedesign <= 0)
        {
            if (interpolating)
            {
                // Landing on the target removes the rounding gathered over sixteen additions and
                // brings g along, which is not stepped. It has to happen before redesignTarget,
                // which measures its steps from current.
                current = target;
                interpolating = false;
            }
            if (logFreq.moving || logQ.moving || logHighPass.moving)
                redesignTarget();
            samplesToRedesign = redesignInterval;
        }
        // The countdown survives the end of a block. Starting from 0, a block of 40 samples runs
        // as 16, 16 and 8, and the next block begins with the remaining 8.
        const auto run = std::min (samplesToRedesign, numSamples - pos);

        // The controls of every sample of the run first (the glides step per sample; the cuts
        // follow the harmonics' k as the sections will step it).
        auto& rc = controls;
        rc.interpolated = interpolating;
        rc.settled = ! interpolating;
        for (const auto& d : depth)
            rc.settled = rc.settled && ! d.moving;
        double k[numHarmonics];
        for (size_t h = 0; h < (size_t) numHarmonics; ++h)
            k[h] = current[h].k;
        // Stricter than settled: a gliding gain, mode weight or fade leaves the coefficients fixed
        // but still needs controls for each sample.
        const bool still = rc.settled && ! outputGain.moving && ! weightOff.moving && ! weight12.moving
                           && ! weight24.moving && crossfade.remaining <= 0;
        if (still)
        {
            // Nothing glides: every sample's controls are the values as they stand (a settled run
            // reads the cuts of its first sample only).
            for (size_t h = 0; h < (size_t) numHarmonics; ++h)
                rc.cut[h][0] = k[h] * depth[h].value;
            std::fill (rc.gain, rc.gain + run, outputGain.value);
            std::fill (rc.weightOff, rc.weightOff + run, weightOff.value);
            std::fill (rc.weight12, rc.weight12 + run, weight12.value);
            std::fill (rc.weight24, rc.weight24 + run, weight24.value);
            std::fill (rc.wet, rc.wet + run, crossfade.level());
        }
        for (int j = 0; ! still && j < run; ++j)
        {
            // k steps before it is used, just as the sections step before they filter, so each cut
            // weight matches the coefficients of its own sample.
            if (interpolating)
                for (size_t h = 0; h < (size_t) numHarmonics; ++h)
                    k[h] += step[h].k;
            rc.gain[j] = outputGain.advance (sampleCoef);
            for (size_t h = 0; h < (size_t) numHarmonics; ++h)
                rc.cut[h][j] = k[h] * depth[h].advance (sampleCoef);
            rc.weightOff[j] = weightOff.advance (sampleCoef);
            rc.weight12[j] = weight12.advance (sampleCoef);
            rc.weight24[j] = weight24.advance (sampleCoef);
            // Counting down first means the last sample of a fade already has the exact final
            // level.
            if (crossfade.remaining > 0)
                --crossfade.remaining;
            rc.wet[j] = crossfade.level();
        }

        if (n == 2)
        {
            // Both channels as one pair (lane 0 left): the same steps, half the instructions.
            auto& raw = pairScratch.raw;
            auto& out = pairScratch.out;
            for (int j = 0; j < run; ++j)
                raw[j] = Pair (input (0, pos + j), input (1, pos + j));
            if (rc.settled)
                runStages<true> (pairState, raw, out, rc, run);
            else
                runStages<false> (pairState, raw, out, rc, run);
            for (int j = 0; j < run; ++j)
                for (int ch = 0; ch < 2; ++ch)
                    publish (ch, pos + j, out[j][ch]);
        }
        else
        {
            auto& raw = monoScratch.raw;
            auto& out = monoScratch.out;
            for (int j = 0; j < run; ++j)
                raw[j] = input (0, pos + j);
            if (rc.settled)
                runStages<true> (state[0], raw, out, rc, run);
            else
                runStages<false> (state[0], raw, out, rc, run);
            for (int j = 0; j < run; ++j)
                publish (0, pos + j, out[j]);
        }
        pos += run;
        samplesToRedesign -= run;
    }

    if (n == 2)
        for (size_t k = 0; k < (size_t) numSections; ++k)
            for (int ch = 0; ch < 2; ++ch)
                state[ch][k] = { pairState[k].ic1[ch], pairState[k].ic2[ch] };

    for (int ch = 0; ch < n; ++ch)
    {
        bool broken = false;
        // The sum is not finite if either state is NaN or infinite, including infinities of
        // opposite sign, so one test covers both.
        for (auto& s : state[ch])
            broken = broken || ! std::isfinite (s.ic1 + s.ic2);
        // The whole channel is cleared, since in a series chain a bad value reaches the sections
        // behind it.
        if (broken)
            for (auto& s : state[ch])
                s = {};
        raiseMax (peak[ch], blockPeak[ch]);
        // A peak of exactly 1.0 does not count as a clip. The flag stays set until takeClip
        // collects it.
        if (blockPeak[ch] > 1.0f)
            clip[ch].store (true, std::memory_order_relaxed);
    }
}

float HumFilterBank::takePeak (int channel) noexcept
{
    if (channel < 0 || channel >= maxChannels)
        return 0.0f;
    // Reading and clearing in one step keeps a peak raised in between from being lost.
    return peak[channel].exchange (0.0f, std::memory_order_relaxed);
}

bool HumFilterBank::takeClip (int channel) noexcept
{
    if (channel < 0 || channel >= maxChannels)
        return false;
    return clip[channel].exchange (false, std::memory_order_relaxed);
}
} // namespace gorvath::dsp
