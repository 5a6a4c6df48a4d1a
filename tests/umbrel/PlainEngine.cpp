/*
 * Runs a compressor one sample at a time in double precision. Preparing it picks a row of filter
 * settings for the sample rate, derives the coefficients, clears the filter and delay states and
 * copies the current settings into the running values, so settings belong in place before that
 * call and processing comes after it. Each sample gets input gain and optional noise, then splits
 * into a voiced audio path and a detector path whose smoothed power gives the gain reduction.
 * Mixing, output gain, mid/side decoding, monitoring and a crossfade with the dry input follow.
 * Mode changes wait for a fade to silence.
 */
#include "tests/umbrel/PlainEngine.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace umbrel::test
{
namespace
{
const double pi = std::acos (-1.0);

using Table = std::vector<std::pair<double, double>>;

// y of x on a broken line through the points (x ascending), held at both ends.
double lookUp (const Table& t, double x)
{
    // An x at or below the first point takes this exit, so in the loop x is above t[i - 1].first
    // whenever a segment is chosen. That makes x1 - x0 positive, and the division cannot be by
    // zero.
    if (x <= t.front().first)
        return t.front().second;
    for (size_t i = 1; i < t.size(); ++i)
        if (x <= t[i].first)
        {
            const auto [x0, y0] = t[i - 1];
            const auto [x1, y1] = t[i];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    return t.back().second;
}

// Turns a table into its inverse by swapping the columns. lookUp needs ascending x, so this works
// only for tables whose second column also rises, as those of volts and ratio do.
Table flipped (const Table& t)
{
    Table f;
    for (const auto& [x, y] : t)
        f.emplace_back (y, x);
    return f;
}

// Volts and level share the same knob positions, as ratio and slope do below. A lookup through the
// inverse therefore lands exactly on a measured pair at the table's own points: 1 V gives knob
// 0.81 and then -18.242 dB.
const Table voltsOfKnob { { 0, 0.01 }, { 0.2, 0.03 }, { 0.42, 0.1 }, { 0.5, 0.2 }, { 0.6, 0.3 }, { 0.81, 1.0 }, { 1, 3.0 } };
const Table ratioOfKnob { { 0, 1 }, { 0.13, 1.5 }, { 0.23, 2 }, { 0.375, 3 }, { 0.5, 4 }, { 0.66, 6 }, { 0.81, 10 }, { 0.91, 20 }, { 1, 100 } };
const Table levelOfKnob { { 0, -59.768 }, { 0.2, -47.231 }, { 0.42, -37.863 }, { 0.5, -33.537 }, { 0.6, -29.149 }, { 0.81, -18.242 }, { 1, -9.449 } };
const Table slopeOfKnob { { 0, 0.0163 },  { 0.13, 0.3537 }, { 0.23, 0.5312 }, { 0.375, 0.6642 }, { 0.5, 0.7388 },
                          { 0.66, 0.8276 }, { 0.81, 0.8802 }, { 0.91, 0.919 },  { 1, 0.9819 } };

struct RateRow
{
    double rate, hp, peakHz, peakQ, peakDb, shelfHz, shelfQ, shelfDb, voicingDb, detectorHz;
};
const RateRow rows[] = {
    { 44100, 5.654128, 12153.746775, 0.424604, 0.150427, 5923.62954, 0.767578, 0.015865, 0.316787, 31852.2 },
    { 48000, 5.696968, 10442.575015, 0.562047, 0.134141, 23447.702355, 0.414879, -5.051131, 0.317095, 31318.33454118824 },
    { 88200, 5.878872, 10387.122042, 0.723718, 0.163921, 11344.422869, 3.0, 0.009637, 0.318133, 29295.0 },
    { 96000, 5.858424, 13594.399483, 0.5276, 0.201432, 26789.511867, 0.574735, -1.205788, 0.317953, 28012.2 },
    { 176400, 5.563894, 25585.034317, 0.619292, 3.0, 20140.991719, 0.57483, -7.079569, 0.320066, 23655.6 },
    { 192000, 5.498185, 25278.901482, 0.71603, 3.0, 20785.740126, 0.601956, -7.457482, 0.320393, 23546.9 },
};

// The first-order high-pass of the bilinear transform with prewarped g = tan (w).
template <typename Section>
void highPass (Section& f, double g)
{
    // With b1 = -b0 the gain at DC is exactly zero; at half the rate it is 2 * b0 / (1 - a1) = 1.
    f.b0 = 1 / (1 + g);
    f.b1 = -f.b0;
    f.a1 = (g - 1) / (g + 1);
}
} // namespace

// Goes from ratio to knob position, then from knob to slope. 8:1 lies halfway between 6 and 10, so
// the knob is 0.735 and the slope about 0.854. Ratios outside 1 to 100 take the end values.
double slopeOfRatio (double ratio) { return ratio >= 99.999999999 ? 0.9819 : lookUp (slopeOfKnob, lookUp (flipped (ratioOfKnob), ratio)); }
double thresholdLevelOfVolts (double volts) { return lookUp (levelOfKnob, lookUp (flipped (voltsOfKnob), volts)); }

// Transposed direct form II with a0 already divided out. s1 must be updated before s2, because it
// needs the s2 left by the previous sample.
double PlainEngine::Biquad::run (double x)
{
    const double y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    return y;
}

double PlainEngine::OnePole::run (double x)
{
    const double y = b0 * x + s;
    s = b1 * x - a1 * y;
    return y;
}

void PlainEngine::prepare (double sampleRate, int channelMode)
{
    fs = sampleRate;
    n = channelMode == 1 ? 1 : 2;
    const RateRow* row = &rows[0];
    // Distance is measured on a log scale, so 66000 Hz takes the 88200 row although 48000 is fewer
    // hertz away. On a tie the earlier row stays.
    for (const auto& r : rows)
        if (std::abs (std::log (r.rate / fs)) < std::abs (std::log (row->rate / fs)))
            row = &r;

    for (auto& c : ch)
    {
        // Clears filter states, delay lines and ring positions as well as coefficients, so a
        // second prepare starts like the first.
        c = Channel {};
        const double g = std::tan (pi * row->hp / fs);
        // A first-order high-pass held in a Biquad: b2 and a2 stay zero, and so does s2.
        c.highPass.b0 = 1 / (g + 1);
        c.highPass.b1 = -c.highPass.b0;
        c.highPass.a1 = (g - 1) / (g + 1);

        // Cookbook peak and high shelf (both kept just under half the rate).
        {
            // A is the square root of the linear gain, hence dB / 40. The limit matters between
            // table rates: at 46100 Hz the 48000 row's shelf at 23447.7 Hz would lie above half
            // the rate, where sin (w0) turns negative and the filter becomes unstable; it is held
            // at 22589 Hz.
            const double A = std::pow (10.0, row->peakDb / 40), w0 = 2 * pi * std::min (row->peakHz, 0.49 * fs) / fs;
            const double alpha = std::sin (w0) / (2 * row->peakQ), a0 = 1 + alpha / A;
            c.peak = { (1 + alpha * A) / a0, -2 * std::cos (w0) / a0, (1 - alpha * A) / a0, -2 * std::cos (w0) / a0, (1 - alpha / A) / a0 };
        }
        {
            const double A = std::pow (10.0, row->shelfDb / 40), w0 = 2 * pi * std::min (row->shelfHz, 0.49 * fs) / fs;
            const double cw = std::cos (w0), k = 2 * std::sqrt (A) * std::sin (w0) / (2 * row->shelfQ);
            const double a0 = (A + 1) - (A - 1) * cw + k;
            c.shelf = { A * ((A + 1) + (A - 1) * cw + k) / a0, -2 * A * ((A - 1) + (A + 1) * cw) / a0, A * ((A + 1) + (A - 1) * cw - k) / a0,
                        2 * ((A - 1) - (A + 1) * cw) / a0,     ((A + 1) - (A - 1) * cw - k) / a0 };
        }

        highPass (c.detectorHighPass, std::tan (63.1019094242566 / fs));
        {
            const double K = row->detectorHz, L = std::exp (-2 * pi * K / fs), M = 1 - L;
            // t places the zero so that the gain at half the rate equals that of an analogue
            // first-order low-pass with corner K, 1 / sqrt ((fs / 2K)^2 + 1). At 48000 Hz that is
            // about 0.794, or -2 dB. b0 + b1 = M = 1 + a1 keeps the gain at DC at 1.
            const double t = (L + 1) / (M * std::sqrt ((fs / (2 * K)) * (fs / (2 * K)) + 1));
            const double O = (1 - t) / (1 + t);
            c.detectorLowPass.b0 = M / (1 + O);
            c.detectorLowPass.b1 = O * c.detectorLowPass.b0;
            c.detectorLowPass.a1 = -L;
        }
        {
            // The gain is P / Q at DC, about 0.311 or -10.2 dB, and 1 at half the rate, so the
            // detector reacts less to lows.
            const double P = std::tan (63.521280280576384 / fs), Q = std::tan (204.44569886259595 / fs);
            c.sideShelf.b0 = (P + 1) / (Q + 1);
            c.sideShelf.b1 = (P - 1) / (Q + 1);
            c.sideShelf.a1 = (Q - 1) / (Q + 1);
        }
        highPass (c.harmonic, std::tan (pi * 5.0 / fs));
        {
            // Passes DC at 1 and falls to r / v at half the rate. The limit on the second
            // frequency keeps its tangent positive and finite at low rates.
            const double r = std::tan (pi * 3000.0 / fs), v = std::tan (std::min (0.49 * fs, 3000.0 * std::pow (10.0, 0.175)) * pi / fs);
            const double W = (r + 1) / r;
            c.hiss.b0 = ((v + 1) / v) / W;
            c.hiss.b1 = ((v - 1) / v) / W;
            c.hiss.a1 = (r - 1) / (r + 1);
        }
    }
    glideCoefficient = 1 - std::exp (-1 / (fs * 0.005));
    voicingGain = std::pow (10.0, row->voicingDb / 20);
    k1 = 1 - std::exp (-1 / (fs * 4.0668406486510146e-05));
    k2 = 1 - std::exp (-1 / (fs * 0.03588848286427148));
    // At 48000 Hz the delay is about 2.176 samples: 2 whole and 0.176 as a fraction. The cap of 30
    // leaves room in the 32-slot ring for the one older sample the interpolation reads.
    const double delay = fs * 4.5328426361083914e-05;
    grWhole = std::min ((int) delay, 30);
    grFraction = delay - std::floor (delay);
    latency = fs < 80000 ? 85 : 0;
    // Step per sample for a full fade in 5 ms, 240 samples at 48000 Hz. The floor of 1 keeps the
    // step from exceeding the whole range.
    modeStep = 1 / std::max (fs * 0.005, 1.0);
    onOffStep = 1 / std::max (fs * 0.010, 1.0);

    // The impulse response's energy of the hiss filter, summed out (it has died away long before).
    {
        // Works on a copy, so the channel's own filter state stays at zero. The summed energy is
        // the factor by which the filter scales the power of white noise; process divides by its
        // root.
        OnePole h = ch[0].hiss;
        hissPower = 0;
        for (int i = 0; i < 1 << 20; ++i)
        {
            const double y = h.run (i == 0 ? 1.0 : 0.0);
            hissPower += y * y;
        }
    }
    const std::pair<double, double> hum[] = { { 50, -14.5 },  { 100, -27.8 }, { 150, -14.7 }, { 200, -29.7 }, { 250, -26.7 }, { 300, -39.5 },
                                              { 350, -39.5 }, { 400, -39.5 }, { 450, -39.5 }, { 500, -39.5 }, { 550, -39.5 }, { 600, -39.5 },
                                              { 650, -39.5 }, { 700, -39.5 }, { 750, -39.5 }, { 800, -39.5 } };
    tones = 0;
    double power = 0;
    for (const auto& [hz, db] : hum)
        if (tones < 24 && hz < 0.45 * fs)
        {
            toneCos[(size_t) tones] = std::cos (2 * pi * hz / fs);
            toneSin[(size_t) tones] = std::sin (2 * pi * hz / fs);
            // A sine of this amplitude has a mean square of 10^(db / 10). The hiss gets what the
            // tones leave of a total power of 1, so hum and hiss together have unit RMS before the
            // noise level is applied.
            toneAmp[(size_t) tones] = std::sqrt (2 * std::pow (10.0, db / 10));
            toneC[(size_t) tones] = 1;
            toneS[(size_t) tones] = 0;
            power += std::pow (10.0, db / 10);
            ++tones;
        }
    hissShare = std::sqrt (std::max (0.0, 1 - power));

    linked1 = linked2 = cross1 = cross2 = 0;
    // The generator's state must not be zero, since shifts and XORs would keep it there. Reseeding
    // here makes the noise repeat after each prepare.
    noise = 0x9E3779B97F4A7C15ull;
    // Targets must be computed before the values are set to them, so the first block starts at its
    // settings instead of gliding there.
    targets();
    for (auto& c : ch)
        for (auto* g : { &c.input, &c.output, &c.mix, &c.threshold, &c.slope })
            g->value = g->target;
    onOff = settings.active ? 1 : 0;
    modeFade = 1;
    mode = settings.stereoMode;
    monitor = settings.monitor;
}

// Sets targets only; glide in process moves the values towards them. It runs once per block, so a
// settings change takes effect from the next process call.
void PlainEngine::targets()
{
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& s = settings.channel[i];
        auto& c = ch[i];
        c.input.target = std::pow (10.0, s.input / 20);
        c.output.target = std::pow (10.0, s.output / 20);
        c.mix.target = std::clamp (s.mix, 0.0, 100.0) / 100;
        c.threshold.target = thresholdLevelOfVolts (s.threshold);
        c.slope.target = slopeOfRatio (s.compression);
    }
}

// Called by process when modeFade has reached zero, so the jump in gains and states falls on muted
// output.
void PlainEngine::switchModes()
{
    // Must be read before mode is overwritten. A change between two modes that are both not
    // mid/side needs no conversion of states.
    const bool fromMs = mode == 2, toMs = settings.stereoMode == 2;
    mode = settings.stereoMode;
    monitor = settings.monitor;
    auto& a = ch[0];
    auto& b = ch[1];
    for (auto& c : ch)
        for (auto* g : { &c.input, &c.output, &c.mix, &c.threshold, &c.slope })
            g->value = g->target;
    if (fromMs != toMs)
    {
        // States are linear in the signal: l, r <-> m = (l + r) / 2, s = (l - r) / 2.
        auto swap = [toMs] (double& x, double& y)
        {
            // Both results need both old values, hence the copies. Converting states this way is
            // valid because prepare gives the two channels identical coefficients for these
            // filters.
            const double p = x, q = y;
            x = toMs ? (p + q) / 2 : p + q;
            y = toMs ? (p - q) / 2 : p - q;
        };
        for (auto [x, y] : { std::pair { &a.highPass, &b.highPass }, std::pair { &a.peak, &b.peak }, std::pair { &a.shelf, &b.shelf } })
        {
            swap (x->s1, y->s1);
            swap (x->s2, y->s2);
        }
        for (auto [x, y] : { std::pair { &a.detectorHighPass, &b.detectorHighPass }, std::pair { &a.detectorLowPass, &b.detectorLowPass },
                             std::pair { &a.sideShelf, &b.sideShelf }, std::pair { &a.harmonic, &b.harmonic } })
            swap (x->s, y->s);
        // Mean squares: E[m^2] = (E[l^2] + E[r^2] + 2 E[lr]) / 4, E[s^2] = (.. - 2 E[lr]) / 4,
        // E[ms] = (E[l^2] - E[r^2]) / 4; E[l^2] = E[m^2] + E[s^2] + 2 E[ms], E[r^2] = .. - 2 E[ms],
        // E[lr] = E[m^2] - E[s^2].
        for (auto [p, q, x] : { std::tuple { &a.ms1, &b.ms1, &cross1 }, std::tuple { &a.ms2, &b.ms2, &cross2 } })
        {
            // With equal left and right of mean square 1 the product is 1 too, giving mid 1, side
            // 0 and cross term 0. Rounding could leave a tiny negative power, which the detector's
            // logarithm could not take, so both are held at zero or above.
            const double first = *p, second = *q, product = *x;
            if (toMs)
            {
                *p = (first + second + 2 * product) / 4;
                *q = (first + second - 2 * product) / 4;
                *x = (first - second) / 4;
            }
            else
            {
                *p = first + second + 2 * product;
                *q = first + second - 2 * product;
                *x = first - second;
            }
            *p = std::max (*p, 0.0);
            *q = std::max (*q, 0.0);
        }
    }
}

PlainEngine::Meters PlainEngine::process (float* const* channels, int numSamples)
{
    targets();
    // Noise at 100 gives -74.3 dB and at 50 gives -104.3 dB; zero switches the whole noise path
    // off.
    const double c = settings.noise > 0 ? std::pow (10.0, ((settings.noise - 100) * 0.6 - 74.3) / 20) : 0;
    const double e = c * hissShare / std::sqrt (hissPower);
    auto glide = [this] (Glide& g)
    {
        // Each call advances the glide by one sample, so a value must be fetched just once per
        // channel and sample.
        g.value += (g.target - g.value) * glideCoefficient;
        return g.value;
    };
    double inPeak[2] {}, outPeak[2] {}, grPeak[2] {};
    Meters m;

    for (int i = 0; i < numSamples; ++i)
    {
        // A pending change first fades out in the old mode. If the setting returns before silence
        // is reached, the fade climbs back without a switch.
        if (n == 2 && (settings.stereoMode != mode || settings.monitor != monitor))
        {
            modeFade -= modeStep;
            if (modeFade <= 0)
            {
                modeFade = 0;
                switchModes();
            }
        }
        else
            modeFade = std::min (modeFade + modeStep, 1.0);

        // Taken before the step, so a change of the active setting is first heard one sample
        // later.
        const double ramp = onOff;
        const double goal = settings.active ? 1 : 0;
        onOff = goal > onOff ? std::min (onOff + onOffStep, goal) : std::max (onOff - onOffStep, goal);

        // The dry copy is made before the mid/side encoding and stays left and right. Non-finite
        // input becomes zero, as it would otherwise stay in the recursive filters.
        double x[2] {}, dry[2] {};
        for (int k = 0; k < n; ++k)
            x[k] = dry[k] = std::isfinite (channels[k][i]) ? channels[k][i] : 0.0;
        const bool ms = n == 2 && mode == 2;
        if (ms)
        {
            const double l = x[0], r = x[1];
            x[0] = (l + r) / 2;
            x[1] = (l - r) / 2;
        }

        double hum = 0;
        if (c > 0)
            for (int t = 0; t < tones; ++t)
            {
                const auto u = (size_t) t;
                // Each tone is a rotating vector turned by a fixed angle per sample. The new
                // cosine is kept aside because the sine update still needs the old one.
                const double nc = toneC[u] * toneCos[u] - toneS[u] * toneSin[u];
                toneS[u] = toneS[u] * toneCos[u] + toneC[u] * toneSin[u];
                toneC[u] = nc;
                hum += toneS[u] * toneAmp[u];
            }

        double colour[2] {}, v[2] {};
        for (int k = 0; k < n; ++k)
        {
            auto& s = ch[(size_t) k];
            double a = glide (s.input) * x[k];
            if (c > 0)
            {
                noise ^= noise << 13;
                noise ^= noise >> 7;
                noise ^= noise << 17;
                // The top 53 bits divided by 2^53 give a value from 0 up to but not including 1.
                // Spread over -1 to 1 it has a variance of 1/3, which the factor sqrt (3) brings
                // to 1.
                const double u = (double) (noise >> 11) / 9007199254740992.0;
                a += e * s.hiss.run ((2 * u - 1) * std::sqrt (3.0)) + c * hum;
            }
            inPeak[k] = std::max (inPeak[k], std::abs (a));
            colour[k] = voicingGain * s.shelf.run (s.peak.run (s.highPass.run (a)));
            const double lowPassed = s.detectorLowPass.run (s.detectorHighPass.run (a));
            // Runs even when its output is not chosen, so its state is current if scFilter is
            // turned on mid-stream.
            const double shelved = s.sideShelf.run (lowPassed);
            v[k] = settings.channel[(size_t) k].scFilter ? shelved : lowPassed;
        }

        double meanSquare[2] {};
        for (int k = 0; k < n; ++k)
        {
            auto& s = ch[(size_t) k];
            s.ms1 += (v[k] * v[k] - s.ms1) * k1;
            s.ms2 += (s.ms1 - s.ms2) * k2;
            meanSquare[k] = s.ms2;
        }
        if (n == 2)
        {
            // Smoothed with the same k1 and k2 as the channel powers; otherwise the conversion in
            // switchModes would not hold.
            cross1 += (v[0] * v[1] - cross1) * k1;
            cross2 += (cross1 - cross2) * k2;
            // The linked detector hears left and right in every mode (l = m + s, r = m - s).
            const double l = ms ? v[0] + v[1] : v[0], r = ms ? v[0] - v[1] : v[1];
            // Kept up in every mode, so it is already settled when mode 0 takes over, and
            // switchModes need not convert it.
            linked1 += (std::max (l * l, r * r) - linked1) * k1;
            linked2 += (linked1 - linked2) * k2;
            if (mode == 0)
                meanSquare[0] = meanSquare[1] = linked2;
        }

        double y[2] {};
        for (int k = 0; k < n; ++k)
        {
            auto& s = ch[(size_t) k];
            // Doubling the mean square makes a full-scale sine read 0 dB; 1e-30 keeps silence
            // finite at -300 dB. With a threshold of -18.242, a level of -10 dB is 8.242 dB over,
            // and a slope of 0.7388 removes about 6.09 dB.
            const double level = 10 * std::log10 (2 * meanSquare[k] + 1e-30) - glide (s.threshold);
            const double slope = glide (s.slope);
            m.over[(size_t) k] = m.over[(size_t) k] || (level > 0 && ramp > 0);
            s.grRing[(size_t) s.grWrite] = level > 0 ? slope * level : 0;
            // The newest value is written before this read, so a whole delay of 0 finds it. Adding
            // 32 keeps the index from going negative: at 48000 Hz with grWrite at 1, slots 31 and
            // 30 are blended.
            const int r = (s.grWrite - grWhole + 32) % 32;
            const double grD = (1 - grFraction) * s.grRing[(size_t) r] + grFraction * s.grRing[(size_t) ((r + 31) % 32)];
            s.grWrite = (s.grWrite + 1) % 32;
            grPeak[k] = std::max (grPeak[k], grD * ramp);
            const double wet = std::pow (10.0, -grD / 20) * colour[k];
            // A rounded absolute value that is zero for zero input, since 0.005^2 = 2.5e-5. It is
            // an even function, so it adds even harmonics plus an offset that the high-pass
            // removes.
            const double h = s.harmonic.run ((std::sqrt (wet * wet + 2.5e-5) - 0.005) * 0.00075);
            const double mix = glide (s.mix);
            // The uncompressed share of the mix is the voiced signal, not the raw input, and is
            // scaled by 0.9535.
            y[k] = glide (s.output) * (mix * (wet + h) + (1 - mix) * 0.9535 * colour[k]);
        }

        if (n == 2)
        {
            if (ms)
            {
                const double mid = y[0], side = y[1];
                y[0] = mid + side;
                y[1] = mid - side;
            }
            // After decoding, the sum equals mid and the difference equals side. Monitor value 2
            // matches no branch and leaves the pair as it is.
            const double sum = (y[0] + y[1]) / 2, difference = (y[0] - y[1]) / 2;
            if (ms && (monitor == 0 || monitor == 1))
                y[0] = y[1] = sum;
            else if (ms && monitor == 3)
                y[0] = y[1] = difference;
            else if (! ms && monitor == 0)
                y[1] = 0;
            else if (! ms && monitor == 3)
                y[0] = 0;
            else if (! ms && monitor == 1)
                y[0] = y[1] = sum;
            y[0] *= modeFade;
            y[1] *= modeFade;
        }

        for (int k = 0; k < n; ++k)
        {
            auto& s = ch[(size_t) k];
            double wet = y[k], d = dry[k];
            if (latency > 0)
            {
                // Reading a slot before overwriting it delays by exactly `latency` samples. Dry
                // goes through the same delay, so the crossfade below blends aligned signals.
                const auto at = (size_t) s.lineIndex;
                const float delayedWet = s.wetLine[at], delayedDry = s.dryLine[at];
                s.wetLine[at] = (float) wet;
                s.dryLine[at] = (float) d;
                s.lineIndex = (s.lineIndex + 1) % latency;
                wet = delayedWet;
                d = delayedDry;
            }
            const double out = ramp * wet + (1 - ramp) * d;
            outPeak[k] = std::max (outPeak[k], std::abs (out));
            channels[k][i] = (float) out;
        }
    }

    for (int k = 0; k < n; ++k)
    {
        // The small offset gives silence a floor of -180 dB. With one channel, the second meter
        // entries keep their defaults.
        m.inputPeakDb[(size_t) k] = 20 * std::log10 (inPeak[k] + 1e-9);
        m.outputPeakDb[(size_t) k] = 20 * std::log10 (outPeak[k] + 1e-9);
        m.gainReductionDb[(size_t) k] = grPeak[k];
    }
    return m;
}
} // namespace umbrel::test
