/*
 * Moves plain values between callers, the parameter tree and XML attributes, handling missing
 * entries, NaN and out-of-range numbers on the way. Attribute readers fall back to a default or
 * clamp, while the float writer stores the shortest decimal that still identifies the float.
 */
#include "framework/PlainValues.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>

namespace qmfx
{
int roundChoiceValue (float raw) noexcept
{
    if (! std::isfinite (raw))
        return 0;
    // Limited while still a double, because casting an out-of-range value to int is undefined.
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return (int) juce::jlimit (-2147483648.0, 2147483647.0, std::round ((double) raw));
}

float setPlainValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float plain)
{
    auto* parameter = parameters.getParameter (id);
    if (parameter == nullptr || std::isnan (plain))
        return plain;

    const auto& range = parameter->getNormalisableRange();
    // Snapping comes before normalising, so the host receives the position of a legal value. The
    // result returned below may therefore differ from `plain`.
    const float normalised = range.convertTo0to1 (range.snapToLegalValue (plain));
    const float current = parameter->getValue();
    // An unordered comparison (a NaN on either side) counts as a difference.
    if (! (normalised == current))
        parameter->setValueNotifyingHost (normalised);
    return parameter->convertFrom0to1 (normalised);
}

float plainValue (const juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float fallback)
{
    if (const auto* raw = parameters.getRawParameterValue (id))
        return raw->load();
    return fallback;
}

bool nearlyEqual (float value, float reference, float relativeTolerance) noexcept
{
    // The tolerance scales with the reference but not below a magnitude of 1: at 0.001, a
    // reference of 200 allows 0.2 and one of 0.01 allows 0.001. NaN is never nearly equal.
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
    // Only a missing attribute gives the default, which is returned unclamped.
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

// Widening 0.1f directly gives 0.10000000149..., whereas going through its shortest text gives the
// double 0.1, which is written as a short number.
double shortestDecimalOf (float value) noexcept
{
    if (! std::isfinite (value))
        return (double) value;
    char text[32];
    // One byte is held back because to_chars writes no terminator.
    const auto result = std::to_chars (text, text + sizeof (text) - 1, value);
    *result.ptr = 0;
    // to_chars writes a "." whatever the locale, and JUCE's reader reads it the same way.
    auto chars = juce::CharPointer_ASCII (text);
    return juce::CharacterFunctions::readDoubleValue (chars);
}

void setFloatAttribute (juce::XmlElement& element, const juce::Identifier& key, float value)
{
    element.setAttribute (key, shortestDecimalOf (value));
}

void shortenParameterValues (juce::XmlElement& parameterTree)
{
    static const juce::Identifier valueKey { "value" };
    for (auto* child : parameterTree.getChildIterator())
    {
        if (! child->hasAttribute (valueKey))
            continue;
        // The tree's own text keeps 16 digits, so a widened float reads back within a few units of
        // the 16th digit of it, far closer than any other float.
        const auto v = child->getDoubleAttribute (valueKey);
        if (! std::isfinite (v) || std::abs (v) > (double) std::numeric_limits<float>::max())
            continue;
        const auto f = (float) v;
        // Accepts only numbers that are a widened float. An already shortened 0.1 differs from its
        // float by about 1.5e-9, far over the limit, so a second pass leaves it alone.
        if (std::abs ((double) f - v) <= 1.0e-12 * std::abs (v))
            setFloatAttribute (*child, valueKey, f);
    }
}

bool flagAttribute (const juce::XmlElement& element, const juce::String& key)
{
    if (! element.hasAttribute (key))
        return false;
    const auto text = element.getStringAttribute (key).trimStart();
    // Only the first character after leading blanks decides, so "true", "Yes" and "1" are set, and
    // blank text is not.
    return text.isNotEmpty() && juce::String ("1tTyY").containsChar (text[0]);
}
} // namespace qmfx
