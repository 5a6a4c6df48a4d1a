/*
 * Finds how long a reverb tail rings per frequency, relative to its nominal time, by measurement
 * or by formula. Measuring turns settings into a design, a voicing and a running network, then
 * sends its left output through band filters, a backward energy sum and a slope reading.
 * Predicting turns the pack's damping laws into the two filter sections of one delay line and
 * compares its loss with and without them. The two routes share no state.
 */
#include "effects/vessarin/dsp/DecayAnalysis.h"

#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/MetaAccess.h"
#include "effects/vessarin/dsp/Shelves.h"
#include "effects/vessarin/dsp/TailNetwork.h"
#include "effects/vessarin/dsp/TailVoicingFit.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace vessarin::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sqrt2 = 1.41421356;

// The render runs in pieces this long so that a stop request is seen within a few milliseconds.
constexpr int renderBlock = 4096;

/** One RBJ cookbook biquad with Q = 1/√2, direct form I. */
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad make (bool highPass, double cornerHz, double sampleRate)
    {
        const double w0 = 2.0 * pi * cornerHz / sampleRate;
        // alpha is sin(w0) / 2Q, and 2Q is √2 here. All coefficients are divided by a0, so the
        // recursion needs no leading factor.
        const double cw = std::cos (w0), alpha = std::sin (w0) / sqrt2, a0 = 1.0 + alpha;
        Biquad q;
        if (highPass)
        {
            q.b0 = q.b2 = (1.0 + cw) / 2.0 / a0;
            q.b1 = -(1.0 + cw) / a0;
        }
        else
        {
            q.b0 = q.b2 = (1.0 - cw) / 2.0 / a0;
            q.b1 = (1.0 - cw) / a0;
        }
        q.a1 = -2.0 * cw / a0;
        q.a2 = (1.0 - alpha) / a0;
        return q;
    }

    double process (double x) noexcept
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/** Decay length in samples of one band's squared response (overwritten by its energy decay
    curve); 0 when neither slope can be measured. */
double decayLength (std::vector<double>& energy)
{
    const auto n = energy.size();
    if (n == 0)
        return 0.0;
    // Summing from the end backwards leaves in each slot the energy still to come, so the curve
    // never rises and energy[0] is the total. A single sample needs no pass.
    for (size_t k = n - 1; k-- > 0;)
        energy[k] += energy[k + 1];

    const double total = energy[0];
    long i5 = -1, i25 = -1, i35 = -1;
    for (size_t k = 0; k < n; ++k)
    {
        // Silence gives 0 / 0, a NaN that fails every comparison below, so the result is 0. The
        // tiny offset turns a curve value of zero into -3000 dB instead of minus infinity.
        const double level = 10.0 * std::log10 (energy[k] / total + 1e-300);
        if (i5 < 0 && level <= -5.0)
            i5 = (long) k;
        if (i25 < 0 && level <= -25.0)
            i25 = (long) k;
        if (level <= -35.0)
        {
            i35 = (long) k;
            break;
        }
    }
    // A 30 dB fall doubled is 60 dB: -5 dB at sample 4800 and -35 dB at 28800 give 48000 samples,
    // one second at 48 kHz.
    if (i5 >= 0 && i35 > i5)
        return 2.0 * (double) (i35 - i5);
    if (i5 >= 0 && i25 > i5)
        return 3.0 * (double) (i25 - i5);
    return 0.0;
}

bool stopped (const StopRequest& stop)
{
    return stop && stop();
}
} // namespace

int decayResponseLength (double timeSeconds, double sampleRate)
{
    double seconds = 3.5 * timeSeconds;
    // NaN is caught first because std::max would pass it on and the length would end as 0. A time
    // of 1 s gives 3.5 s, 0.4 s is raised to 2 s and 10 s is cut to 14 s.
    seconds = std::isnan (seconds) ? 2.0 : std::max (seconds, 2.0);
    seconds = std::min (seconds, 14.0);
    const double n = seconds * sampleRate;
    return n > 0.0 && std::isfinite (n) ? (int) n : 0;
}

std::vector<double> measureBandDecays (const double* response, int length, double sampleRate,
                                       double timeSeconds, const StopRequest& stop)
{
    std::vector<double> ratios;
    ratios.reserve (8);
    std::vector<double> energy ((size_t) std::max (length, 0));

    for (const double centre : decayBandCentresHz)
    {
        if (stopped (stop))
            return {};

        // Built anew for each band so that no filter state carries over; the 1 kHz band spans
        // about 707 to 1414 Hz.
        Biquad sections[4] { Biquad::make (true, centre / sqrt2, sampleRate), Biquad::make (true, centre / sqrt2, sampleRate),
                             Biquad::make (false, centre * sqrt2, sampleRate), Biquad::make (false, centre * sqrt2, sampleRate) };
        for (int k = 0; k < length; ++k)
        {
            double y = response[k];
            for (auto& s : sections)
                y = s.process (y);
            energy[(size_t) k] = y * y;
        }

        const double samples = decayLength (energy);
        if (samples / sampleRate > 0.0)
            ratios.push_back (samples / sampleRate / timeSeconds);
        else
            ratios.push_back (ratios.empty() ? 1.0 : ratios.back());
    }
    return ratios;
}

std::vector<double> analyseDecay (const ReverbSettings& settings, double sampleRate, const StopRequest& stop)
{
    const Design design = makeDesign (settings);
    if (design.tailKind == 1)
        return {};

    TailVoicing voicing;
    if (! fitTailVoicing (design.tailNet, design, sampleRate, voicing))
        return {};

    TailNetwork network;
    network.prepare (voicing);

    const int n = decayResponseLength (design.time, sampleRate);
    std::vector<double> inL ((size_t) n), inR ((size_t) n), outL ((size_t) n), outR ((size_t) n);
    if (n > 0)
        inL[0] = 1.0;

    // Block by block is the same run as one call: the network keeps its state between calls.
    for (int start = 0; start < n; start += renderBlock)
    {
        if (stopped (stop))
            return {};
        // The last block may be short: 168000 samples make 41 full blocks and one of 64.
        const int count = std::min (renderBlock, n - start);
        network.process (inL.data() + start, inR.data() + start, outL.data() + start, outR.data() + start, count);
    }

    return measureBandDecays (outL.data(), n, sampleRate, design.time, stop);
}

double modelDecayRatio (double frequencyHz, double sampleRate, double timeSeconds,
                        double bassDecay, double bassFreqHz, double trebleDecay, double trebleFreqHz,
                        const DataPack& pack)
{
    const auto& damping = metaMember (pack.meta, "damping");
    const auto lowLaw = metaPath (damping, { "fit_damp20", "LR" });
    const auto mildHigh = metaPath (damping, { "fit_damp6", "HR" });
    const auto strongHigh = metaPath (damping, { "fit_damp72", "HR" });
    const auto blend = readNumberArray (metaPath (damping, { "fit_damp72", "blend" }));
    const auto number = [] (const juce::var& law, const char* name) { return metaNumber (metaMember (law, name)); };

    // Weight of the strong high law: 1 at and below the first blend value, 0 at and above the second.
    double w = 0.0;
    // With blend values 0.4 and 0.6, a treble decay of 0.45 gives 0.15 / 0.2 = 0.75.
    if (blend.size() == 2)
        w = juce::jlimit (0.0, 1.0, (blend[1] - trebleDecay) / (blend[1] - blend[0]));
    // Equal blend values that match the treble decay divide 0 by 0; the mild law then applies
    // alone.
    if (std::isnan (w))
        w = 0.0;

    const double bassRatio = std::pow (bassDecay, number (lowLaw, "p"));
    const double bassCorner = bassFreqHz * std::pow (bassDecay, number (lowLaw, "q"));
    const double bassFactor = number (lowLaw, "k");
    const double trebleRatio = std::pow (trebleDecay, w * number (strongHigh, "p") + (1.0 - w) * number (mildHigh, "p"));
    // Only the strong law moves the corner: at w = 0 the exponent is 0 and the corner stays at
    // trebleFreqHz.
    const double trebleCorner = trebleFreqHz * std::pow (trebleDecay, w * number (strongHigh, "q"));
    const double trebleFactor = w * number (strongHigh, "k") + (1.0 - w) * number (mildHigh, "k");

    // The representative line: 71.854 ms, rounded half to even (3449 samples at 48 kHz).
    const double delay = std::nearbyint (sampleRate * 71.854166666 / 1000.0);
    const auto line = dampingFilter (delay, sampleRate, timeSeconds, bassRatio, bassCorner,
                                     trebleRatio, trebleCorner, bassFactor, trebleFactor);

    // This is the one-sample delay e^(-jω), so it multiplies b1 and a1 directly.
    const auto z = std::polar (1.0, -2.0 * pi * frequencyHz / sampleRate);
    const auto section = [z] (const FirstOrderSection& s) { return (s.b0 + s.b1 * z) / (1.0 + s.a1 * z); };
    const double magnitude = std::abs (section (line.low) * section (line.high));
    // A gain of 0.5 with a magnitude of 0.5 gives ln 0.5 / ln 0.25 = 0.5, half the nominal time.
    // The floor keeps the logarithm finite when the magnitude is zero.
    return std::log (line.gain) / std::log (std::max (1e-30, line.gain * magnitude));
}
} // namespace vessarin::dsp
