#include "effects/ostrel/ParameterText.h"

#include "framework/ValueText.h"

#include <cmath>

namespace ostrel
{
namespace
{
juce::String normalisedWithoutDots (const juce::String& text)
{
    auto t = qmfx::normaliseValueText (text);
    while (t.endsWithChar ('.'))
        t = t.dropLastCharacters (1);
    return t;
}

bool startsWithAny (const juce::String& t, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (t.startsWith (w))
            return true;
    return false;
}
} // namespace

juce::String amountToText (float value)
{
    double r = std::round ((double) value * 10.0) / 10.0;
    if (std::abs (r) < 0.05)
        r = 0.0;
    return juce::String (r, 1);
}

float textToAmount (const juce::String& text, float fallback)
{
    const auto t = normalisedWithoutDots (text);
    if (startsWithAny (t, { "max", "full" }))
        return 100.0f;
    if (startsWithAny (t, { "off", "min", "none" }))
        return 0.0f;
    double v = 0.0;
    if (qmfx::parseNumber (t, v))
        return (float) juce::jlimit (0.0, 100.0, v);
    return fallback;
}

juce::String monitorModeText (int index)
{
    return index == 1 ? "Difference" : "Audio";
}

int textToMonitorMode (const juce::String& text, int fallback)
{
    const auto t = normalisedWithoutDots (text);
    if (startsWithAny (t, { "diff", "removed", "crackle", "listen" }) || t == "1")
        return 1;
    if (startsWithAny (t, { "audio", "normal", "out", "clean" }) || t == "0")
        return 0;
    return fallback;
}
} // namespace ostrel
