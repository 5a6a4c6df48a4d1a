#include "framework/PlainValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qmfx
{
int roundChoiceValue (float raw) noexcept
{
    if (! std::isfinite (raw))
        return 0;
    return (int) juce::jlimit (-2147483648.0, 2147483647.0, std::round ((double) raw));
}

void setPlainValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float plain)
{
    auto* parameter = parameters.getParameter (id);
    if (parameter == nullptr || std::isnan (plain))
        return;

    const auto& range = parameter->getNormalisableRange();
    const float normalised = range.convertTo0to1 (range.snapToLegalValue (plain));
    const float current = parameter->getValue();
    // An unordered comparison (a NaN on either side) counts as a difference.
    if (! (normalised == current))
        parameter->setValueNotifyingHost (normalised);
}

float plainValue (const juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float fallback)
{
    if (const auto* raw = parameters.getRawParameterValue (id))
        return raw->load();
    return fallback;
}

bool nearlyEqual (float value, float reference, float relativeTolerance) noexcept
{
    return std::abs (value - reference) <= std::max (std::abs (reference), 1.0f) * relativeTolerance;
}

// Saturates instead of overflowing on absurdly long digit runs from a hand-edited file.
int readIntegerText (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 value = 0;
    constexpr juce::int64 limit = std::numeric_limits<int>::max();
    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin (limit + 1, value * 10 + (juce::int64) (*p - '0'));

    if (negative)
        value = -value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), limit, value);
}

int integerAttribute (const juce::XmlElement& element, const juce::String& key, int defaultValue, int minValue, int maxValue)
{
    if (! element.hasAttribute (key))
        return defaultValue;
    return juce::jlimit (minValue, maxValue, readIntegerText (element.getStringAttribute (key)));
}

float floatAttribute (const juce::XmlElement& element, const juce::String& key, float defaultValue)
{
    if (! element.hasAttribute (key))
        return defaultValue;

    // The library's reader also accepts "nan" and "inf"; a NaN must never reach a parameter.
    const double value = element.getDoubleAttribute (key, (double) defaultValue);
    if (std::isnan (value))
        return defaultValue;

    constexpr double largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, value);
}

float floatAttribute (const juce::XmlElement& element, const juce::String& key, float defaultValue, float minValue,
                      float maxValue)
{
    if (! element.hasAttribute (key))
        return defaultValue;
    const double value = element.getDoubleAttribute (key, (double) defaultValue);
    return std::isnan (value) ? defaultValue : (float) juce::jlimit ((double) minValue, (double) maxValue, value);
}

bool flagAttribute (const juce::XmlElement& element, const juce::String& key)
{
    if (! element.hasAttribute (key))
        return false;
    const auto text = element.getStringAttribute (key).trimStart();
    return text.isNotEmpty() && juce::String ("1tTyY").containsChar (text[0]);
}
} // namespace qmfx
