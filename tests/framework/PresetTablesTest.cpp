/*
 * Covers preset tables for a record made of parts. Fields that point at a member inside a part are
 * visited, read and compared like direct ones, and a fixed table of named rows gives a content
 * object its count, names and values. The content object also gets functions that turn a record
 * into an XML element and back, first set up separately and at the end all in one call.
 */
#include "framework/FactoryTable.h"
#include "framework/PresetFieldKinds.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace
{
struct Channel
{
    float level = -6.0f;
    int slope = 1;
    bool on = true;
};

struct Record
{
    Channel left, right;
    float mix = 50.0f;
};

constexpr qmfx::PresetField<Record> fields[] {
    // The first member picks the part and the second the value inside it, so both sides share
    // Channel under ids of their own, level and r_level.
    qmfx::presetSubField<&Record::left, &Channel::level> ("level", 0.05f),
    qmfx::presetSubField<&Record::left, &Channel::slope> ("slope"),
    qmfx::presetSubField<&Record::left, &Channel::on> ("on"),
    qmfx::presetSubField<&Record::right, &Channel::level> ("r_level", 0.05f),
    qmfx::presetField<&Record::mix> ("mix", 0.5f),
};

TEST (PresetSubFields, APartsMembersAreVisitedReadAndComparedAsFields)
{
    const auto list = qmfx::fieldList (fields);
    Record r;
    r.left = { -12.5f, 2, false };
    r.right.level = 3.0f;
    r.mix = 75.0f;

    std::vector<std::pair<juce::String, float>> seen;
    qmfx::visitPresetFields (list, r, [&] (const juce::String& id, float plain) { seen.emplace_back (id, plain); });
    const std::vector<std::pair<juce::String, float>> expected {
        { "level", -12.5f }, { "slope", 2.0f }, { "on", 0.0f }, { "r_level", 3.0f }, { "mix", 75.0f }
    };
    EXPECT_EQ (seen, expected);

    // "on" is missing from the lookup: it keeps the part's default.
    std::map<juce::String, float> plain { { "level", -12.5f }, { "slope", 2.6f }, { "r_level", 3.0f }, { "mix", 75.0f } };
    const auto back = qmfx::readPresetFields (list, [&] (const juce::String& id, float fallback) {
        const auto it = plain.find (id);
        return it != plain.end() ? it->second : fallback;
    });
    EXPECT_EQ (back.left.level, -12.5f);
    // The plain value 2.6 is rounded to 3, not cut to 2.
    EXPECT_EQ (back.left.slope, 3);
    EXPECT_TRUE (back.left.on);
    EXPECT_EQ (back.right.level, 3.0f);
    EXPECT_EQ (back.right.slope, Channel().slope); // no field: untouched
    EXPECT_EQ (back.mix, 75.0f);

    auto edited = back;
    edited.right.level += 0.04f;
    EXPECT_TRUE (qmfx::presetFieldsEqual (list, back, edited));
    // The edits add up to 0.06 measured from back, past the 0.05 allowed.
    edited.right.level += 0.02f;
    EXPECT_FALSE (qmfx::presetFieldsEqual (list, back, edited));
    edited = back;
    edited.left.on = false;
    EXPECT_FALSE (qmfx::presetFieldsEqual (list, back, edited));
}

struct Row
{
    const char* name;
    Record values;
};

// The tests name this object as a template argument, so it needs static storage and cannot be a
// local. First keeps the record's defaults, while Second has values that differ from them.
const std::array<Row, 2> table { { { "First", Record {} }, { "Second", { { -1.0f, 0, false }, { 2.0f, 3, true }, 10.0f } } } };
const std::array<Row, 2>& tableOf() { return table; }

std::unique_ptr<juce::XmlElement> element (const Record& values, const juce::String& name)
{
    // Only the name and mix are written, so a round trip through a file is judged by mix alone.
    auto e = std::make_unique<juce::XmlElement> ("TestPreset");
    e->setAttribute ("name", name);
    e->setAttribute ("mix", (double) values.mix);
    return e;
}

Record fromElement (const juce::XmlElement& e)
{
    Record r;
    // A missing mix keeps the default of 50, and the channels stay at theirs.
    r.mix = (float) e.getDoubleAttribute ("mix", r.mix);
    return r;
}

template <typename Content>
void expectTheTable (const Content& presets)
{
    // ASSERT macros need a void function and leave only this helper; stopping here keeps a wrong
    // count from leading to reads of rows that may not exist.
    ASSERT_EQ (presets.factoryCount, 2);
    EXPECT_EQ (presets.factoryName (0), "First");
    EXPECT_EQ (presets.factoryName (1), "Second");
    EXPECT_EQ (presets.factoryValues (1).left.level, -1.0f);
    EXPECT_EQ (presets.factoryValues (1).right.slope, 3);
    EXPECT_EQ (presets.factoryValues (1).mix, 10.0f);
}

TEST (FactoryTable, ServesAnArrayOrTheFunctionHoldingIt)
{
    qmfx::PresetContent<Record> fromArray, fromFunction;
    qmfx::serveFactoryTable<table, &Row::values> (fromArray);
    qmfx::serveFactoryTable<tableOf, &Row::values> (fromFunction);
    expectTheTable (fromArray);
    expectTheTable (fromFunction);
}

TEST (FactoryTable, PresetFilesCarryTheSavedNameOnlyWhenGiven)
{
    qmfx::PresetContent<Record> presets;
    qmfx::servePresetFiles<element> (presets, fromElement);
    Record r;
    r.mix = 33.0f;
    const auto plainFile = presets.fileElement (r);
    const auto namedFile = presets.namedFileElement (r, "Mine");
    // getStringAttribute gives an empty string for a missing attribute as well as for an empty
    // one, so this check does not tell them apart; hasAttribute in the last test does.
    EXPECT_EQ (plainFile->getStringAttribute ("name"), "");
    EXPECT_EQ (namedFile->getStringAttribute ("name"), "Mine");
    EXPECT_EQ (presets.fromFile (*namedFile).mix, 33.0f);
}

std::unique_ptr<juce::XmlElement> elementNamedWhenGiven (const Record& values, const juce::String& name)
{
    auto e = element (values, name);
    // An empty name means an unnamed file, and element writes the attribute in any case, so it is
    // taken out again.
    if (name.isEmpty())
        e->removeAttribute ("name");
    return e;
}

TEST (FactoryTable, WholeContentServesTheTableFieldsAndFiles)
{
    const auto content = qmfx::factoryTablePresets<table, &Row::values, elementNamedWhenGiven> (qmfx::fieldList (fields), fromElement);
    EXPECT_EQ (content.factoryCount, 2);
    EXPECT_EQ (content.factoryName (1), "Second");
    EXPECT_EQ (content.factoryValues (1).right.slope, 3);
    EXPECT_FLOAT_EQ (content.factoryValues (0).left.level, -6.0f);
    EXPECT_EQ (content.fields.size, 5u);
    // fileElement takes no name, so the builder gets an empty one and the attribute drops out.
    const auto unnamed = content.fileElement (table[1].values);
    EXPECT_FALSE (unnamed->hasAttribute ("name"));
    const auto named = content.namedFileElement (table[1].values, "Mine");
    EXPECT_EQ (named->getStringAttribute ("name"), "Mine");
    EXPECT_EQ (content.fromFile (*named).mix, 10.0f);
}
} // namespace
