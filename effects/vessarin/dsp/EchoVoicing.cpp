/*
 * Turns a design and the pack's echo data into the delays, gains and filter coefficients that an
 * echo network runs on. designEcho converts times to samples at the given rate, splits the lines
 * between left and right, and derives the damping of one loop pass from the fitted laws. Numbers
 * absent below the "rnd" entry read as 0 rather than failing. The result is gathered in a local
 * voicing and handed over at the end.
 */
#include "effects/vessarin/dsp/EchoVoicing.h"

#include "effects/vessarin/dsp/Shelves.h"

#include <cmath>

namespace vessarin::dsp
{
namespace
{
// 2.5 gives 2 and 3.5 gives 4. NaN and infinity give 0, because converting them to an integer is
// undefined.
int32_t roundToSamples (double x) noexcept
{
    // Ties go to the even neighbour (the default rounding mode).
    return std::isfinite (x) ? (int32_t) std::nearbyint (x) : 0;
}

// A missing name, or a value that is no object, yields a reference to a void value, so lookups can
// be chained without checks between them.
const juce::var& member (const juce::var& object, const char* name)
{
    return object[juce::Identifier (name)];
}

// Element i of an array, or void: the pack may lack a row, and var's indexing must not be asked
// for one that is not there.
juce::var element (const juce::var& array, int i)
{
    const auto* a = array.getArray();
    return a != nullptr && i >= 0 && i < a->size() ? a->getReference (i) : juce::var();
}
} // namespace

bool designEcho (const Design& design, double fs, EchoVoicing& voicing, const DataPack& pack)
{
    const auto& rnd = member (member (pack.meta, "echo"), "rnd");
    if (rnd.isVoid() || rnd.isUndefined())
        return false;

    EchoVoicing v;
    // echoPeriod counts samples at 48 kHz: 4800 becomes 9600 at 96 kHz.
    v.loopDelay = roundToSamples (design.echoPeriod * fs / 48000.0);

    const auto& stageMs = member (rnd, "stage_ms");
    const auto& q = member (rnd, "Q");
    double stageMeanSum = 0.0;
    for (int s = 0; s < echoStageCount; ++s)
    {
        const auto ms = readNumberArray (element (stageMs, s));
        double sum = 0.0;
        for (int j = 0; j < echoLineCount; ++j)
        {
            const auto value = (size_t) j < ms.size() ? ms[(size_t) j] : 0.0;
            sum += value;
            v.stageDelay[(size_t) s][(size_t) j] = roundToSamples (fs * value / 1000.0);
            const auto row = readNumberArray (element (element (q, s), j));
            for (int k = 0; k < echoLineCount; ++k)
                v.stageMatrix[(size_t) s][(size_t) j][(size_t) k] = (size_t) k < row.size() ? row[(size_t) k] : 0.0;
        }
        // Adds the stage's mean delay in ms, from the unrounded times; loopLength needs the sum.
        stageMeanSum += sum / echoLineCount;
    }

    const auto inputMs = readNumberArray (member (rnd, "b_ms"));
    const auto outputMs = readNumberArray (member (rnd, "c_ms"));
    const auto inputSign = readNumberArray (member (rnd, "b_sign"));
    const auto outputSign = readNumberArray (member (rnd, "c_sign"));
    auto at = [] (const std::vector<double>& values, int j) { return (size_t) j < values.size() ? values[(size_t) j] : 0.0; };
    // Three lines serve each side, so signs of +1 or -1 give the side unit energy: 3 x (1/sqrt
    // 3)^2 = 1.
    const auto norm = 1.0 / std::sqrt (3.0);
    for (int j = 0; j < echoLineCount; ++j)
    {
        const auto line = (size_t) j;
        v.inputDelay[line] = roundToSamples (fs * at (inputMs, j) / 1000.0);
        v.outputDelay[line] = roundToSamples (fs * at (outputMs, j) / 1000.0);
        // Input and output use the same split, so sound crosses between the sides only through the
        // stage matrices.
        const bool left = j == 0 || j == 3 || j == 4;
        const auto inGain = at (inputSign, j) * norm;
        const auto outGain = at (outputSign, j) * norm;
        v.lineInputGain[line] = left ? std::array<double, 2> { inGain, 0.0 } : std::array<double, 2> { 0.0, inGain };
        v.outputGainL[line] = left ? outGain : 0.0;
        v.outputGainR[line] = left ? 0.0 : outGain;
    }

    const auto& damping = member (pack.meta, "damping");
    const auto& lowLaw = member (member (damping, "fit_damp20"), "LR");
    const auto& highLaw = member (member (damping, "fit_damp6"), "HR");
    auto law = [] (const juce::var& l, const char* name) { return metaNumber (member (l, name), 0.0); };

    // One pass takes the loop delay plus, on average, the three stage delays; input and output
    // delays lie outside the loop and do not count. Stage means of 3, 5 and 7 ms add 720 samples
    // at 48 kHz.
    const auto loopLength = v.loopDelay + fs * stageMeanSum / 1000.0;
    // The exponents bend the user's ratios: p acts on the decay ratio, q moves the bass frequency
    // with it. A bassDecay of 2 and q of 0.5 raise bassFreq by about 1.41. A missing exponent is 0
    // and gives a factor of 1.
    const auto sections = dampingFilter (loopLength, fs, design.time,
                                         std::pow (design.bassDecay, law (lowLaw, "p")),
                                         design.bassFreq * std::pow (design.bassDecay, law (lowLaw, "q")),
                                         std::pow (design.trebleDecay, law (highLaw, "p")),
                                         design.trebleFreq, law (lowLaw, "k"), law (highLaw, "k"));
    v.loopGain = sections.gain;
    v.loopLow = sections.low;
    v.loopHigh = sections.high;
    v.echoLevel = std::pow (10.0, design.echoGainDb / 20.0);

    voicing = v;
    return true;
}
} // namespace vessarin::dsp
