/*
 * Turns typed text into numbers, units and switch states by hand-written scanning that does not
 * depend on the locale. normaliseValueText comes first in the number and switch readers, so those
 * handle one minus character and lower case only. The functions share no changing state and report
 * failure through their return value.
 */
#include "framework/ValueText.h"

namespace qmfx
{
namespace
{
constexpr juce::juce_wchar minusSign = 0x2212;
constexpr juce::juce_wchar enDash = 0x2013;

bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
} // namespace

juce::String normaliseValueText (const juce::String& text)
{
    return text.replaceCharacter (minusSign, '-')
        .replaceCharacter (enDash, '-')
        .trim()
        .toLowerCase();
}

bool parseNumber (const juce::String& text, double& out)
{
    const auto s = normaliseValueText (text);
    auto p = s.getCharPointer();

    while (*p == ' ' || *p == '\t')
        ++p;

    double sign = 1.0;
    if (*p == '-' || *p == '+')
    {
        sign = *p == '-' ? -1.0 : 1.0;
        ++p;
        // Blanks between sign and digits are accepted, so "- 6" reads as -6.
        while (*p == ' ')
            ++p;
    }

    double value = 0.0;
    bool anyDigit = false;
    for (; isDigit (*p); ++p)
    {
        value = value * 10.0 + (double) (*p - '0');
        anyDigit = true;
    }

    if (*p == '.' || *p == ',')
    {
        ++p;
        double weight = 0.1;
        for (; isDigit (*p); ++p)
        {
            value += (double) (*p - '0') * weight;
            weight *= 0.1;
            anyDigit = true;
        }
    }

    // A lone sign or point ends here with out untouched, while ".5" and "5." both pass.
    if (! anyDigit)
        return false;

    out = value * sign;
    return true;
}

juce::String normaliseTypedText (const juce::String& text)
{
    auto s = normaliseValueText (text);
    while (s.endsWithChar ('.'))
        s = s.dropLastCharacters (1);
    return s;
}

int parseSwitchText (const juce::String& text, int fallback)
{
    const auto s = normaliseTypedText (text);

    static const juce::StringArray onWords { "on", "in", "1", "true", "yes", "enabled", "enable" };
    static const juce::StringArray offWords { "off", "out", "0", "false", "no", "bypass",
                                              "bypassed", "disabled", "disable" };

    // Exact, case-sensitive comparison on the already lower-cased text.
    if (onWords.contains (s, false))
        return 1;
    if (offWords.contains (s, false))
        return 0;
    return fallback;
}

bool startsWithNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    // The text arrives without normalisation, so the U+2212 minus is tested beside the ASCII
    // signs.
    while (! p.isEmpty() && (juce::CharacterFunctions::isWhitespace (*p) || *p == '+' || *p == '-'
                             || *p == minusSign))
        ++p;

    if (p.isEmpty())
        return false;
    if (isDigit (*p))
        return true;
    // Reading one past the point is within bounds, as the string's terminator follows at the
    // latest; it is not a digit, so "." alone gives false.
    if (*p == '.' || *p == ',')
        return isDigit (*(p + 1));
    return false;
}

bool parseNumberAndUnit (const juce::String& text, double& number, juce::String& unit)
{
    const auto cleaned = normaliseValueText (text);
    double read = 0.0;
    if (! parseNumber (cleaned, read))
        return false;
    number = read;
    // Strips the whole run of number characters, which can reach past the number read: "10 - 20
    // Hz" gives 10 and "hz".
    unit = cleaned.trimCharactersAtStart ("+-0123456789., ").trimStart();
    return true;
}

bool startsWithAny (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (text.startsWith (w))
            return true;
    return false;
}
} // namespace qmfx
