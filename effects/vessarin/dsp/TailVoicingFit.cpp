#include "effects/vessarin/dsp/TailVoicingFit.h"

#include "effects/vessarin/dsp/DesignFromSettings.h"
#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/MetaAccess.h"
#include "effects/vessarin/dsp/Shelves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vessarin::dsp
{
namespace
{
int32_t roundedSamples (double samples)
{
    // Ties to even; values beyond the 32-bit range (absurd inputs) are held at its ends.
    const auto r = std::nearbyint (samples);
    if (! (r == r))
        return 0;
    return (int32_t) std::clamp (r, (double) std::numeric_limits<int32_t>::min(), (double) std::numeric_limits<int32_t>::max());
}

double number (const juce::var& object, const char* name)
{
    return metaNumber (metaMember (object, name));
}

/** The arrays of a template have the shapes the fit indexes; anything else is refused. */
bool templateIsWellFormed (const juce::var& t)
{
    const auto sized = [] (const juce::var& v, int n) { return v.isArray() && v.size() >= n; };
    if (! sized (metaMember (t, "lines_ms"), 6) || ! sized (metaMember (t, "a"), 3)
        || ! sized (metaMember (t, "D_ms"), 3) || ! sized (metaMember (t, "Q"), 3))
        return false;
    for (int s = 0; s < 3; ++s)
    {
        if (! sized (metaElement (metaMember (t, "D_ms"), s), 6) || ! sized (metaElement (metaMember (t, "Q"), s), 6))
            return false;
        for (int j = 0; j < 6; ++j)
            if (! sized (metaElement (metaElement (metaMember (t, "Q"), s), j), 6))
                return false;
    }
    return true;
}
} // namespace

bool fitTailVoicing (const TailNetSpec& spec, const Design& design, double fs, TailVoicing& voicing, const DataPack& pack)
{
    const auto t = metaMember (metaMember (pack.meta, "tails"), spec.irName);
    if (! t.isObject() || ! templateIsWellFormed (t))
        return false;

    auto lines = readNumberArray (metaMember (t, "lines_ms"));
    auto onset = number (t, "onset_ms");
    const auto a = readNumberArray (metaMember (t, "a"));

    // Size law: the template was measured at one size; other sizes stretch its lines.
    const auto sizeLaw = metaMember (pack.meta, "size_law");
    const auto read = metaMember (metaMember (sizeLaw, "reads"), spec.irName);
    double relativeDb = 0.0;
    if (! spec.noSizeLaw && ! read.isVoid())
    {
        const auto readType = metaText (metaElement (read, 0));
        const auto readSize = metaNumber (metaElement (read, 1));
        if (std::abs (design.size - readSize) >= 1.0e-6)
        {
            const auto k = sizeFactor (design.size) / sizeFactor (readSize);
            auto stretched = lines;
            if (metaText (metaMember (metaMember (sizeLaw, "modes"), readType)) == "all")
                for (auto& l : stretched)
                    l *= k;
            else
                for (size_t i = 0; i < stretched.size(); ++i)
                    stretched[i] = lines[i] + lines[0] * (k - 1.0);

            // The onset follows a line it sits on, scales when it is long, else stays.
            size_t nearest = 0;
            for (size_t i = 1; i < lines.size(); ++i)
                if (std::abs (lines[i] - onset) < std::abs (lines[nearest] - onset))
                    nearest = i;
            if (std::abs (lines[nearest] - onset) <= 2.0)
                onset += stretched[nearest] - lines[nearest];
            else if (onset > 10.0)
                onset *= k;
            lines = stretched;

            auto relative = metaMember (metaMember (sizeLaw, "rel_by_ir"), spec.irName);
            if (metaMembers (relative).empty())
                relative = metaMember (metaMember (sizeLaw, "rel_by_type"), readType);
            if (relative.isObject())
            {
                auto curve = readKeyedCurve (relative);
                for (auto& x : curve.first)
                    x = sizeFactor (x);
                relativeDb = interpolate (sizeFactor (design.size), curve.first, curve.second);
            }
        }
    }

    const auto curveDb = spec.curveName.empty() ? 0.0 : gainAtTime (spec.curveName, design.time, pack);
    voicing.tailLevel = std::pow (10.0, spec.gainDb / 20.0) * std::pow (10.0, curveDb / 20.0) * std::pow (10.0, relativeDb / 20.0);

    // Damping laws: the bass law, and two treble laws blended over the treble decay.
    const auto damping = metaMember (pack.meta, "damping");
    const auto lowLaw = metaPath (damping, { "fit_damp20", "LR" });
    const auto mildLaw = metaPath (damping, { "fit_damp6", "HR" });
    const auto strongLaw = metaPath (damping, { "fit_damp72", "HR" });
    const auto blend = metaPath (damping, { "fit_damp72", "blend" });
    const auto b0 = metaNumber (metaElement (blend, 0));
    const auto b1 = metaNumber (metaElement (blend, 1));
    // Equal blend ends would divide by zero: the mild law then holds above them, the strong below.
    const auto w = b1 != b0 ? std::clamp ((b1 - design.trebleDecay) / (b1 - b0), 0.0, 1.0)
                            : (design.trebleDecay < b0 ? 1.0 : 0.0);

    const auto loRatio = std::pow (design.bassDecay, number (lowLaw, "p"));
    const auto loCorner = design.bassFreq * std::pow (design.bassDecay, number (lowLaw, "q"));
    const auto kL = number (lowLaw, "k");
    const auto fxL = number (lowLaw, "fx");
    const auto hiRatio = std::pow (design.trebleDecay, (1.0 - w) * number (mildLaw, "p") + w * number (strongLaw, "p"));
    const auto hiCorner = design.trebleFreq * std::pow (design.trebleDecay, w * number (strongLaw, "q"));
    const auto kH = (1.0 - w) * number (mildLaw, "k") + w * number (strongLaw, "k");
    const auto fxH = (1.0 - w) * number (mildLaw, "fx") + w * number (strongLaw, "fx");
    const auto t60 = design.time;

    const auto damp = [&] (int32_t delay) { return dampingFilter (delay, fs, t60, loRatio, loCorner, hiRatio, hiCorner, kL, kH); };

    for (size_t j = 0; j < (size_t) tailLineCount; ++j)
    {
        // Stretching only the first line can bring the others below zero at small sizes: a line
        // is held at one sample, as the diffusion lines are, so no loop gains instead of losing.
        voicing.lineDelay[j] = std::max (1, roundedSamples (fs * lines[j] / 1000.0));
        const auto d = damp (voicing.lineDelay[j]);
        voicing.lineGain[j] = d.gain;
        voicing.lineLow[j] = d.low;
        voicing.lineHigh[j] = d.high;
    }
    voicing.onsetDelay = std::max (0, roundedSamples (fs * onset / 1000.0));
    const auto cK = a[0] * a[1] * a[2];

    const auto diffusionMs = metaMember (t, "D_ms");
    const auto q = metaMember (t, "Q");
    for (size_t s = 0; s < (size_t) tailStageCount; ++s)
    {
        voicing.diffusionCoef[s] = a[s];
        const auto delays = readNumberArray (metaElement (diffusionMs, (int) s));
        for (size_t j = 0; j < (size_t) tailLineCount; ++j)
        {
            voicing.diffusionDelay[s][j] = std::max (1, roundedSamples (fs * delays[j] / 1000.0));
            const auto d = damp (voicing.diffusionDelay[s][j]);
            voicing.diffusionGain[s][j] = d.gain;
            voicing.diffusionLow[s][j] = d.low;
            voicing.diffusionHigh[s][j] = d.high;
            const auto row = readNumberArray (metaElement (metaElement (q, (int) s), (int) j));
            for (size_t k = 0; k < (size_t) tailLineCount; ++k)
                voicing.mixMatrix[s][j][k] = row[k];
        }
    }

    // Input colour: each line's input gets the frequency-dependent part of the loss of a fraction
    // fx of one pass through that line.
    voicing.inputColourOn = (fxL > 0.0 || fxH > 0.0) ? 1 : 0;
    for (size_t j = 0; j < (size_t) tailLineCount; ++j)
    {
        const auto d = (double) voicing.lineDelay[j];
        const auto gLow = std::pow (10.0, -3.0 * d * fxL / (fs * t60 * loRatio)) / std::pow (10.0, -3.0 * d * fxL / (fs * t60));
        voicing.inputLow[j] = shelfForGain (true, kL * loCorner, gLow, fs);
        const auto gHigh = std::pow (10.0, -3.0 * d * fxH / (fs * t60 * hiRatio)) / std::pow (10.0, -3.0 * d * fxH / (fs * t60));
        voicing.inputHigh[j] = shelfForGain (false, kH * hiCorner, gHigh, fs);
    }

    double mainGain[2][tailLineCount];
    for (auto& channel : mainGain)
        std::fill (std::begin (channel), std::end (channel), 0.16);
    if (const auto* entries = metaMember (t, "main").getArray())
        for (const auto& e : *entries)
        {
            const auto c = (int) metaNumber (metaElement (e, 0));
            const auto l = (int) metaNumber (metaElement (e, 1));
            if (c >= 0 && c < 2 && l >= 0 && l < tailLineCount)
                mainGain[c][l] = metaNumber (metaElement (e, 2));
        }

    // Output taps read each group relative to its shortest line, so the two channels start together.
    const auto& ld = voicing.lineDelay;
    const auto m0 = std::min ({ ld[0], ld[3], ld[4] });
    const auto m1 = std::min ({ ld[1], ld[2], ld[5] });
    int32_t rel[tailLineCount];
    for (int j = 0; j < tailLineCount; ++j)
        rel[j] = ld[(size_t) j] - ((j == 0 || j == 3 || j == 4) ? m0 : m1);

    voicing.outputTaps.clear();
    voicing.inputTaps.clear();
    for (const auto line : { 0, 3, 4 })
        voicing.outputTaps.push_back ({ line, 0, rel[line], mainGain[0][line] / cK, 0 });
    for (const auto line : { 1, 2, 5 })
        voicing.outputTaps.push_back ({ line, 1, rel[line], mainGain[1][line] / cK, 0 });

    if (const auto* entries = metaMember (t, "otaps").getArray())
        for (const auto& e : *entries)
        {
            const auto kind = (int) metaNumber (metaElement (e, 0));
            const auto input = (int32_t) metaNumber (metaElement (e, 1));
            const auto c = (int32_t) metaNumber (metaElement (e, 2));
            const auto l = (int32_t) metaNumber (metaElement (e, 3));
            const auto d = roundedSamples (fs * metaNumber (metaElement (e, 4)) / 1000.0);
            const auto v = metaNumber (metaElement (e, 5));
            // A tap on a line or channel the network does not have is dropped, and so is an input
            // tap measured against a main gain of 0 (it would need an infinite gain).
            if (c < 0 || c > 1 || l < 0 || l >= tailLineCount || (kind >= 2 && mainGain[c][l] == 0.0))
                continue;
            switch (kind)
            {
                case 0: voicing.outputTaps.push_back ({ l, c, rel[l] + d, v / cK, 0 }); break;
                case 1: voicing.outputTaps.push_back ({ l, c, rel[l] + d, v, 1 }); break;
                case 2: voicing.inputTaps.push_back ({ input, l, d, v / mainGain[c][l], 0 }); break;
                default: voicing.inputTaps.push_back ({ input, l, d, v * cK / mainGain[c][l], 1 }); break;
            }
        }

    voicing.leftInputDelay = spec.inputDelayMs > 0.0 ? roundedSamples (fs * spec.inputDelayMs / 1000.0) : 0;
    return true;
}
} // namespace vessarin::dsp
