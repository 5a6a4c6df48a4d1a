#include "effects/quenlar/Parameters.h"

#include "framework/ValueText.h"

#include <cmath>

namespace quenlar
{
namespace
{
// Rounds v / step to a whole number with a 1e-6 bias away from zero (display rounding).
double biasedSteps (double v, double step)
{
    const double q = v / step;
    return std::round (q >= 0.0 ? q + 1e-6 : q - 1e-6);
}

juce::String signedText (double x, int decimals)
{
    return (x > 0.0 ? "+" : "") + juce::String (x, decimals) + " dB";
}

bool readNumber (const juce::String& text, double& out)
{
    return qmfx::parseNumber (qmfx::normaliseValueText (text), out) && std::isfinite (out);
}

const Range& rangeFor (ParameterIndex index) { return *rangeOf (parameterTable[index].id); }
const Taper& taperFor (ParameterIndex index) { return *taperOf (parameterTable[index].id); }
} // namespace

juce::String gainText (float db)
{
    const double x = biasedSteps (db, 0.01) * 0.01;
    return std::abs (x) < 0.005 ? juce::String ("0.00 dB") : signedText (x, 2);
}

juce::String outputText (float db)
{
    const double x = biasedSteps (db, 0.1) * 0.1;
    return std::abs (x) < 0.05 ? juce::String ("0.0 dB") : signedText (x, 1);
}

juce::String qText (float q) { return juce::String (biasedSteps (q, 0.01) * 0.01, 2); }

juce::String frequencyText (float hz)
{
    if (hz < 999.5f)
        return juce::String ((int) std::round ((double) hz)) + " Hz";
    return juce::String (biasedSteps ((double) hz / 1000.0, 0.01) * 0.01, 2) + " kHz";
}

juce::String phaseText (int index) { return index == 1 ? "Inverted" : "Normal"; }

float parseFrequencyText (const juce::String& text, const Range& range)
{
    double c = 0.0;
    if (! readNumber (text, c))
        return (float) range.defaultValue;
    const auto t = qmfx::normaliseValueText (text);
    const auto inRange = [&range] (double f) { return f >= range.minimum && f <= range.maximum; };
    double f = c;
    if (t.contains ("k"))
        f = c * 1000.0;
    else if (! t.contains ("hz") && ! inRange (c) && inRange (c * 1000.0))
        f = c * 1000.0;
    return snapToStep (f, range);
}

float parseSteppedText (const juce::String& text, const Range& range)
{
    double v = 0.0;
    return snapToStep (readNumber (text, v) ? v : range.defaultValue, range);
}

float parseOutputText (const juce::String& text)
{
    double v = 0.0;
    return snapToStep (readNumber (text, v) ? v : 0.0, ranges::output);
}

int parsePhaseText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    if (qmfx::startsWithAny (t, { "inv", "flip", "rev", "-", "neg" }) || t == "180" || t == "1" || t == "on")
        return 1;
    if (qmfx::startsWithAny (t, { "norm", "+", "pos" }) || t == "0" || t == "off")
        return 0;
    return fallback;
}

PhaseParameter::PhaseParameter()
    : qmfx::ChoiceParameter (juce::ParameterID { ids::phase, 1 }, parameterTable[phaseIndex].name, { "Normal", "Inverted" }, 0,
                             parsePhaseText, phaseText)
{
}

std::unique_ptr<qmfx::ValueParameter> tapered (const char* id, const char* name, const Range& range, const Taper& taper, const char* label,
                                               qmfx::ValueParameter::ToText toText,
                                               std::function<float (const juce::String&, const Range&)> fromText)
{
    juce::NormalisableRange<float> mapping ((float) range.minimum, (float) range.maximum,
                                            [&range, &taper] (float, float, float p) { return taper.toValue (p, range); },
                                            [&taper] (float, float, float v) { return (float) taper.toPosition (v); },
                                            [&range] (float, float, float v) { return snapToStep (v, range); });
    auto reader = [fromText = std::move (fromText), &range] (const juce::String& text, float) { return fromText (text, range); };
    return std::make_unique<qmfx::ValueParameter> (juce::ParameterID { id, 1 }, name, mapping, (float) range.defaultValue, std::move (toText),
                                                   std::move (reader), label);
}

std::unique_ptr<SwitchParameter> makeSwitch (const char* id, const char* name, bool defaultOn)
{
    return std::make_unique<SwitchParameter> (juce::ParameterID { id, 1 }, name, defaultOn);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (size_t i = 0; i < numParameters; ++i)
    {
        const auto index = (ParameterIndex) i;
        const auto& row = parameterTable[i];
        if (row.kind == Kind::toggle)
        {
            layout.add (makeSwitch (row.id, row.name, row.defaultValue > 0.5));
            continue;
        }
        if (row.kind == Kind::phase)
        {
            layout.add (std::make_unique<PhaseParameter>());
            continue;
        }
        const juce::String unit (row.label);
        const auto& range = rangeFor (index);
        const auto& taper = taperFor (index);
        if (index == outputIndex)
            layout.add (tapered (row.id, row.name, range, taper, row.label, outputText,
                                 [] (const juce::String& text, const Range&) { return parseOutputText (text); }));
        else if (unit == "Hz")
            layout.add (tapered (row.id, row.name, range, taper, row.label, frequencyText, parseFrequencyText));
        else if (unit == "dB")
            layout.add (tapered (row.id, row.name, range, taper, row.label, gainText, parseSteppedText));
        else
            layout.add (tapered (row.id, row.name, range, taper, row.label, qText, parseSteppedText));
    }
    return layout;
}
} // namespace quenlar
