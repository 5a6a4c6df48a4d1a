/*
 * Exercises two kinds of table. One ties a record's members to string ids, and the tests use it to
 * write a record out as plain floats, rebuild it through a lookup and compare two records. The
 * other describes single parameters as rows, and the float, value, choice and switch parameters
 * built from them must match the row.
 */
#include "framework/PresetFields.h"
#include "framework/RowParameters.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
enum class Shape
{
    soft,
    hard,
    brick
};

struct Record
{
    float drive = 2.5f;
    int mode = 1;
    bool link = true;
    Shape shape = Shape::hard;
};

constexpr qmfx::PresetField<Record> fields[] {
    // The second argument is how far two values may differ and still compare as equal.
    qmfx::presetField<&Record::drive> ("drive", 0.005f),
    qmfx::presetField<&Record::mode> ("mode"),
    qmfx::presetField<&Record::link> ("link"),
    qmfx::presetField<&Record::shape> ("shape"),
};

TEST (PresetFields, VisitReadAndCompareFollowTheTable)
{
    const auto list = qmfx::fieldList (fields);
    Record r;
    r.drive = -3.25f;
    r.mode = 2;
    r.link = false;
    r.shape = Shape::brick;

    std::vector<std::pair<juce::String, float>> seen;
    qmfx::visitPresetFields (list, r, [&] (const juce::String& id, float plain) { seen.emplace_back (id, plain); });
    const std::vector<std::pair<juce::String, float>> expected { { "drive", -3.25f }, { "mode", 2.0f }, { "link", 0.0f }, { "shape", 2.0f } };
    EXPECT_EQ (seen, expected);

    // Read back through a lookup that knows every id but "link": that one keeps the record default.
    std::map<juce::String, float> plain { { "drive", -3.25f }, { "mode", 1.6f }, { "shape", 0.0f } };
    // The fallback handed to the lookup is the member's value in a default record, so the missing
    // link stays true although r had it false.
    const auto back = qmfx::readPresetFields (list, [&] (const juce::String& id, float fallback) {
        const auto it = plain.find (id);
        return it != plain.end() ? it->second : fallback;
    });
    EXPECT_EQ (back.drive, -3.25f);
    EXPECT_EQ (back.mode, 2); // rounded, as a choice's plain value
    EXPECT_TRUE (back.link);
    EXPECT_EQ (back.shape, Shape::soft);

    auto edited = back;
    EXPECT_TRUE (qmfx::presetFieldsEqual (list, back, edited));
    edited.drive += 0.004f; // within the field's tolerance
    EXPECT_TRUE (qmfx::presetFieldsEqual (list, back, edited));
    // The two steps add up to 0.008, past the 0.005 allowed: the difference is measured from back,
    // not from the last edit.
    edited.drive += 0.004f;
    EXPECT_FALSE (qmfx::presetFieldsEqual (list, back, edited));
    edited = back;
    edited.link = false;
    EXPECT_FALSE (qmfx::presetFieldsEqual (list, back, edited));
}

TEST (RowParameters, TakeIdNameRangeDefaultAndLabelFromTheRow)
{
    // After the kind come the range's start and end, the step, the default and the unit label.
    constexpr qmfx::ParameterRow value { "trim", "Trim", qmfx::ParameterKind::value, -18.0f, 18.0f, 0.1f, 2.0f, "dB" };
    constexpr qmfx::ParameterRow choice { "mode", "Mode", qmfx::ParameterKind::choice, 0.0f, 2.0f, 1.0f, 1.0f, "" };
    constexpr qmfx::ParameterRow toggle { "power", "Power", qmfx::ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" };

    const auto text = [] (float v) { return juce::String (v, 1); };
    const auto f = qmfx::rowFloat (value, text, [] (const juce::String& t) { return t.getFloatValue(); });
    EXPECT_EQ (f->paramID, juce::String ("trim"));
    EXPECT_EQ (f->getName (20), juce::String ("Trim"));
    EXPECT_EQ (f->getLabel(), juce::String ("dB"));
    EXPECT_FLOAT_EQ (f->range.start, -18.0f);
    EXPECT_FLOAT_EQ (f->range.end, 18.0f);
    EXPECT_FLOAT_EQ (f->range.interval, 0.1f);
    EXPECT_FLOAT_EQ (f->get(), 2.0f);

    const auto v = qmfx::rowValue (value, text, [] (const juce::String& t, float fallback) { return t.isEmpty() ? fallback : t.getFloatValue(); });
    EXPECT_EQ (v->getLabel(), juce::String ("dB"));
    EXPECT_FLOAT_EQ (v->get(), 2.0f);

    // The row's range of 0 to 2 fits the three names, and its default of 1.0 becomes the index of
    // B.
    const auto c = qmfx::rowChoice (choice, { "A", "B", "C" }, [] (int i) { return juce::String (i); }, [] (const juce::String&, int fallback) { return fallback; });
    EXPECT_EQ (c->getIndex(), 1);
    EXPECT_EQ (c->choices.size(), 3);

    const auto s = qmfx::rowSwitch (toggle);
    EXPECT_TRUE (s->get());
    EXPECT_EQ (s->getCurrentValueAsText(), juce::String ("On"));
}
} // namespace
