// The vocal compressor's parameter texts: what is shown and what typed text gives.
#include "tests/tirravel/ProcessorTestHelpers.h"

namespace tirravel::test
{
// One line of typing: the parameter stands at `start`, the text is entered, and `expected` is the
// plain value it gives. The start matters where text can leave a value alone: "maybe" on power
// gives 0 from 0 and 1 from 1, while "abc" on comp gives 0 from -3, not -3.
struct TypedCase
{
    const char* id;
    const char* typed;
    float start;    // plain value before typing
    float expected; // plain value after
};

TEST (TirravelParameters, TypedTextTable)
{
    // Readable numbers become attenuation: "10" gives -10 and "+6" gives -6. They are then held to
    // the range (-50 gives -36) and to steps of 0.1 dB (4,26 with a decimal comma gives -4.3). The
    // bytes before "42" are the UTF-8 minus sign; the literal is split there because a hex escape
    // would otherwise swallow the digits 4 and 2.
    const TypedCase cases[] {
        { "gate", "off", -20.0f, -80.0f },   { "gate", "0ff", -20.0f, -80.0f },  { "gate", "-inf", -20.0f, -80.0f },
        { "gate", "OFF ", -20.0f, -80.0f },  { "gate", "-79.9", -20.0f, -79.9f }, { "gate", "\xe2\x88\x92" "42", -20.0f, -42.0f },
        { "comp", "10", -3.0f, -10.0f },     { "comp", "-50", -3.0f, -36.0f },   { "comp", "off", -3.0f, 0.0f },
        { "comp", "abc", -3.0f, 0.0f },      { "comp", "12 dB", -3.0f, -12.0f }, { "comp", "4,26", -3.0f, -4.3f },
        { "gain", "3.14", 0.0f, -3.1f },     { "gain", "+6", 0.0f, -6.0f },      { "gain", "", -5.0f, 0.0f },
        { "power", "yes.", 0.0f, 1.0f },     { "power", "off", 1.0f, 0.0f },     { "power", "Bypassed", 1.0f, 0.0f },
        { "power", "maybe", 0.0f, 0.0f },    { "power", "maybe", 1.0f, 1.0f },   { "power", "enable", 0.0f, 1.0f },
    };
    TirravelAudioProcessor p (Layout::stereo);
    for (const auto& c : cases)
    {
        setPlain (p, c.id, c.start);
        auto& parameter = param (p, c.id);
        // Nothing is set here: the text becomes a normalised value, which is turned back into
        // plain units for the comparison.
        const float value = parameter.convertFrom0to1 (parameter.getValueForText (juce::String (juce::CharPointer_UTF8 (c.typed))));
        EXPECT_NEAR (value, c.expected, 1e-4f) << c.id << " typed \"" << c.typed << "\"";
    }
}

TEST (TirravelParameters, ShownText)
{
    // Only the very bottom of the gate reads "Off"; one step up, -79.9, is a number again. A comp
    // of -0.04 has to lose its minus sign when it rounds to zero.
    const struct
    {
        const char* id;
        float value;
        const char* text;
    } cases[] { { "gate", -80.0f, "Off" },        { "gate", -79.9f, "-79.9 dB" }, { "gate", -42.0f, "-42.0 dB" },
                { "gate", 0.0f, "0.0 dB" },       { "comp", -36.0f, "-36.0 dB" }, { "comp", 0.0f, "0.0 dB" },
                { "comp", -0.04f, "0.0 dB" },     { "gain", -12.3f, "-12.3 dB" }, { "power", 1.0f, "On" },
                { "power", 0.0f, "Off" } };
    TirravelAudioProcessor p (Layout::stereo);
    for (const auto& c : cases)
    {
        auto& parameter = param (p, c.id);
        EXPECT_EQ (parameter.getText (parameter.convertTo0to1 (c.value), 64), juce::String (c.text)) << c.id << " " << c.value;
    }
    // The flag decides whether the bottom gets a word: without it -80 stays a number, with it even
    // -79.95 already reads "Off".
    EXPECT_EQ (decibelText (-80.0f, false), "-80.0 dB");
    EXPECT_EQ (decibelText (-79.95f, true), "Off");
}

TEST (TirravelParameters, LayoutTable)
{
    TirravelAudioProcessor p (Layout::stereo);
    const auto& list = p.getParameters().processor.getParameters();
    juce::StringArray ids;
    for (auto* parameter : list)
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            ids.add (withId->getParameterID());
    // The order counts as well as the names, since the loop below reaches the table by index.
    EXPECT_EQ (ids.joinIntoString (","), "gate,comp,gain,power");
    for (size_t i = 0; i < numParameters; ++i)
    {
        const auto& row = parameterTable[i];
        auto& parameter = param (p, row.id);
        EXPECT_EQ (parameter.getName (64), row.name);
        EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (parameter.getDefaultValue()), row.defaultValue) << row.id;
        EXPECT_FLOAT_EQ (parameter.getNormalisableRange().start, row.minimum) << row.id;
        EXPECT_FLOAT_EQ (parameter.getNormalisableRange().end, row.maximum) << row.id;
        EXPECT_EQ (parameter.getVersionHint(), 1);
        // Power is a switch, so it has neither the 0.1 step nor the dB label.
        if (i != powerIndex)
        {
            EXPECT_FLOAT_EQ (parameter.getNormalisableRange().interval, 0.1f);
            EXPECT_EQ (parameter.getLabel(), "dB");
        }
    }
}
} // namespace tirravel::test
