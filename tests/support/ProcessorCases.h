#pragma once

// Table-driven processor cases a product feeds with its own tables: its identity, its parameter
// table, typed texts, programs, edit tolerances, host state (layout, restore rows, bad blocks),
// user preset files and the audio thread's rules. Templates over the product's processor class (a
// qmfx::EffectProcessor constructed from a qmfx::ChannelLayout); a product keeps its own cases
// where it truly differs.

#include "framework/ParameterRow.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <array>
#include <functional>
#include <thread>
#include <utility>

namespace qmtest
{
/** An element's attribute names in order, joined with commas. */
inline juce::String attributeNames (const juce::XmlElement& element)
{
    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));
    return names.joinIntoString (",");
}

/** What a product's processor says of itself in each build. */
struct Identity
{
    const char* stereoName;
    const char* monoName;
    int programs;
};

/** Both builds: name, channel mode, bus names, no latency (or `latencyAt` the rate, 48 kHz before
    any prepare) or tail at any rate, no MIDI, an editor, the program count, and only the build's
    own layout accepted. */
template <typename P>
void expectIdentityBusesLatencyAndTail (const Identity& identity, std::initializer_list<double> rates = { 44100.0, 96000.0, 192000.0 },
                                        const std::function<int (double)>& latencyAt = {})
{
    const auto latency = [&latencyAt] (double rate) { return latencyAt != nullptr ? latencyAt (rate) : 0; };
    for (const auto layout : { qmfx::ChannelLayout::stereo, qmfx::ChannelLayout::mono })
    {
        P p (layout);
        const bool mono = layout == qmfx::ChannelLayout::mono;
        SCOPED_TRACE (mono ? "mono" : "stereo");
        EXPECT_EQ (p.getName(), mono ? identity.monoName : identity.stereoName);
        EXPECT_EQ (p.getChannelMode(), mono ? 1 : 2);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (p.getTotalNumInputChannels(), mono ? 1 : 2);
        EXPECT_EQ (p.getLatencySamples(), latency (48000.0));
        EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_TRUE (p.hasEditor());
        EXPECT_EQ (p.getNumPrograms(), identity.programs);
        for (const auto rate : rates)
        {
            p.prepareToPlay (rate, 256);
            EXPECT_EQ (p.getLatencySamples(), latency (rate)) << rate;
        }
        juce::AudioProcessor::BusesLayout stereo, monoLayout;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        monoLayout.inputBuses.add (juce::AudioChannelSet::mono());
        monoLayout.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_EQ (p.checkBusesLayoutSupported (stereo), ! mono);
        EXPECT_EQ (p.checkBusesLayoutSupported (monoLayout), mono);
    }
}

/** One parameter as the processor declares it. */
struct RangeRow
{
    const char* id;
    const char* name;
    float start, end, defaultPlain;
    const char* label;
    const char* defaultText;
};

/** The rows of a product's parameter table, each with the text its default shows. */
template <size_t N>
std::vector<RangeRow> tableRangeRows (const qmfx::ParameterRow (&table)[N], const std::array<const char*, N>& defaultTexts)
{
    std::vector<RangeRow> rows;
    for (size_t i = 0; i < N; ++i)
        rows.push_back ({ table[i].id, table[i].name, table[i].minimum, table[i].maximum, table[i].defaultValue, table[i].label,
                          defaultTexts[i] });
    return rows;
}

/** The processor's parameters, in layout order and nothing else, with their ids, names, ranges,
    labels, defaults and default texts, all at version 1; the bypass is the processor's own. */
template <typename P>
void expectParameterRanges (P& p, const std::vector<RangeRow>& rows)
{
    const auto& all = static_cast<juce::AudioProcessor&> (p).getParameters();
    ASSERT_EQ (all.size(), (int) rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& r = rows[i];
        SCOPED_TRACE (r.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[(int) i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), r.id);
        EXPECT_EQ (ranged->getName (64), r.name);
        EXPECT_EQ (ranged->getNormalisableRange().start, r.start);
        EXPECT_EQ (ranged->getNormalisableRange().end, r.end);
        EXPECT_EQ (ranged->getLabel(), r.label);
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), r.defaultPlain, 1e-4);
        EXPECT_EQ (ranged->getText (ranged->getDefaultValue(), 64), r.defaultText);
        EXPECT_EQ (ranged->getVersionHint(), 1);
    }
    auto* bypass = p.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (64), "Bypass");
}

/** Text typed into a parameter (UTF-8) and what it then shows. */
struct TypedRow
{
    const char* id;
    const char* typed;
    const char* shown;
};

/** Each typed text lands as shown, in order (a row sees the value the rows before it left); a
    word the parameter does not know keeps each of `keepOnUnknown` where it is. */
template <typename P>
void expectTypedTextsShown (P& p, const std::vector<TypedRow>& rows, std::initializer_list<const char*> keepOnUnknown = {})
{
    for (const auto& r : rows)
    {
        auto& parameter = param (p, r.id);
        parameter.setValueNotifyingHost (parameter.getValueForText (juce::String (juce::CharPointer_UTF8 (r.typed))));
        EXPECT_EQ (parameter.getCurrentValueAsText(), r.shown) << r.id << " <- " << r.typed;
    }
    for (const auto* id : keepOnUnknown)
    {
        auto& parameter = param (p, id);
        EXPECT_EQ (parameter.getValueForText ("gibberish"), parameter.getValue()) << id;
    }
}

/** A parameter programs never touch, and the plain value it is left at. */
using KeptPlain = std::pair<const char*, float>;

/** Every program by index applies its row (`row` checks the processor against the preset's
    record) under its name, and none counts as edited; the kept parameters and the bypass stay as
    they were set; programs past the end and -1 are no programs and change nothing. */
template <typename P, typename Presets, typename RowCheck>
void expectProgramsApplyTheirRows (P& p, const Presets& presets, std::initializer_list<KeptPlain> kept, RowCheck row)
{
    const int count = (int) std::size (presets);
    ASSERT_EQ (p.getNumPrograms(), count);
    EXPECT_EQ (p.getProgramName (count), "");
    EXPECT_EQ (p.getProgramName (-1), "");
    for (const auto& [id, value] : kept)
        setPlain (p, id, value);
    p.getBypass().setValueNotifyingHost (1.0f);
    for (int i = 0; i < count; ++i)
    {
        const auto& preset = presets[(size_t) i];
        SCOPED_TRACE (preset.name);
        p.setCurrentProgram (i);
        EXPECT_EQ (p.getCurrentProgram(), i);
        EXPECT_EQ (p.getProgramName (i), preset.name);
        EXPECT_EQ (p.getCurrentPresetName(), preset.name);
        row (p, preset);
        EXPECT_FALSE (p.isEdited());
    }
    for (const auto& [id, value] : kept)
        EXPECT_FLOAT_EQ (plain (p, id), value) << id;
    EXPECT_TRUE (p.getBypass().get());

    const auto changes = p.getPresetChangeCount();
    p.setCurrentProgram (count);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), count - 1);
    EXPECT_EQ (p.getPresetChangeCount(), changes);
}

/** A program chosen on a host thread: the index at once (`pending` checks what holds before the
    tick), the values at the next tick of the message thread's timer (`landed` checks them), or
    with a state save, which applies a waiting program (`saved` checks the values then). */
template <typename P>
void expectProgramFromAnotherThread (P& p, std::pair<int, const char*> atTick, std::pair<int, const char*> atSave,
                                     const std::function<void()>& landed = {}, const std::function<void()>& saved = {},
                                     const std::function<void()>& pending = {})
{
    std::thread ([&p, atTick] { p.setCurrentProgram (atTick.first); }).join();
    EXPECT_EQ (p.getCurrentProgram(), atTick.first);
    if (pending != nullptr)
        pending();
    EXPECT_TRUE (pumpUntil ([&p, atTick] { return p.getCurrentPresetName() == atTick.second; }));
    if (landed != nullptr)
        landed();

    std::thread ([&p, atSave] { p.setCurrentProgram (atSave.first); }).join();
    const auto state = stateXml (p);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getIntAttribute ("program"), atSave.first);
    EXPECT_EQ (state->getStringAttribute ("presetName"), atSave.second);
    if (saved != nullptr)
        saved();
}

/** A parameter moved by `delta` from a program's value, and whether that is an edit. */
struct EditRow
{
    const char* id;
    float delta;
    bool edited;
};

/** From `program`, each move alone makes the preset edited or not. With `rawValues` the plain value
    is stored raw (a parameter's interval would snap a step finer than it) and moved back after. */
template <typename P>
void expectEditedTolerances (P& p, int program, const std::vector<EditRow>& rows, bool rawValues = false)
{
    for (const auto& r : rows)
    {
        p.setCurrentProgram (program);
        ASSERT_FALSE (p.isEdited());
        auto* value = p.getParameters().getRawParameterValue (r.id);
        if (rawValues)
            value->store (plain (p, r.id) + r.delta);
        else
            setPlain (p, r.id, plain (p, r.id) + r.delta);
        EXPECT_EQ (p.isEdited(), r.edited) << r.id << " by " << r.delta;
        if (rawValues)
            value->store (plain (p, r.id) - r.delta);
    }
}

/** The attribute order of every product's host state root. */
inline const char* const stateAttributeOrder = "version,program,presetName,userPreset,uiScale,bypass";

/** A saved state's root: the tag, the attributes in their order (the common ones, then the
    product's own `ownAttributes` when given), then "Loaded" and "PARAMETERS". */
inline void expectStateRoot (const juce::XmlElement& state, const juce::String& tag, const char* ownAttributes = nullptr)
{
    EXPECT_EQ (state.getTagName(), tag);
    EXPECT_EQ (attributeNames (state), ownAttributes == nullptr ? juce::String (stateAttributeOrder)
                                                                : juce::String (stateAttributeOrder) + "," + ownAttributes);
    ASSERT_NE (state.getChildElement (0), nullptr);
    EXPECT_EQ (state.getChildElement (0)->getTagName(), "Loaded");
    ASSERT_NE (state.getChildElement (1), nullptr);
    EXPECT_EQ (state.getChildElement (1)->getTagName(), "PARAMETERS");
}

/** Each parameter holds its plain value (within `tolerance`). */
template <typename P>
void expectPlainValues (P& p, std::initializer_list<std::pair<const char*, double>> values, double tolerance = 1e-4)
{
    for (const auto& [id, value] : values)
        EXPECT_NEAR (plain (p, id), value, tolerance) << id;
}

/** A stereo instance on `program` with `edits` (plain values), its editor at scale 1.25 and the
    bypass on saves its host state, whose root is `tag`'s; a new instance restored from it comes
    back on the program (`name`), edited, with the edits, the scale and the bypass. Answers the
    saved state for the product's own checks. */
template <typename P>
std::unique_ptr<juce::XmlElement> expectStateRoundTrip (int program, const char* name, std::initializer_list<KeptPlain> edits, const char* tag,
                                                        const char* ownAttributes = nullptr)
{
    P a (qmfx::ChannelLayout::stereo);
    a.setCurrentProgram (program);
    for (const auto& [id, value] : edits)
        setPlain (a, id, value);
    a.getEditorScale().scale.store (1.25f);
    a.getBypass().setValueNotifyingHost (1.0f);
    juce::MemoryBlock block;
    a.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr)
    {
        ADD_FAILURE() << "no state";
        return nullptr;
    }
    expectStateRoot (*xml, tag, ownAttributes);

    P b (qmfx::ChannelLayout::stereo);
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (b.getCurrentProgram(), program);
    EXPECT_EQ (b.getCurrentPresetName(), name);
    for (const auto& [id, value] : edits)
        EXPECT_FLOAT_EQ (plain (b, id), value) << id;
    EXPECT_FLOAT_EQ (b.getEditorScale().scale.load(), 1.25f);
    EXPECT_TRUE (b.getBypass().get());
    EXPECT_TRUE (b.isEdited()) << "the edit travels in the Loaded child";
    return xml;
}

/** A crafted state root and what a restored processor then reports (`name` null: not checked). */
struct StateRestoreRow
{
    const char* xml;
    int program;
    float scale;
    const char* name = nullptr;
    bool edited = false;
};

/** Each row restored into a new mono build (after `prepare` moved it away from its defaults). */
template <typename P>
void expectRestoreRows (const std::vector<StateRestoreRow>& rows, const std::function<void (P&)>& prepare = {})
{
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.xml);
        P c (qmfx::ChannelLayout::mono);
        if (prepare != nullptr)
            prepare (c);
        const auto element = juce::parseXML (r.xml);
        ASSERT_NE (element, nullptr);
        restoreState (c, *element);
        EXPECT_EQ (c.getCurrentProgram(), r.program);
        EXPECT_FLOAT_EQ (c.getEditorScale().scale.load(), r.scale);
        if (r.name != nullptr)
        {
            EXPECT_EQ (c.getCurrentPresetName(), r.name);
        }
        EXPECT_EQ (c.isEdited(), r.edited);
    }
}

/** With `id` at `value`: garbage, a cut-short block, no block, another product's state (`foreignTag`)
    and a block cut in half change neither the value nor the preset. */
template <typename P>
void expectBadStateBlocksIgnored (const char* id, float value, const char* foreignTag)
{
    P c (qmfx::ChannelLayout::stereo);
    setPlain (c, id, value);
    juce::MemoryBlock block;
    c.getStateInformation (block);
    const auto before = c.getPresetChangeCount();
    const char garbage[] = "not a state at all";
    c.setStateInformation (garbage, (int) sizeof (garbage));
    c.setStateInformation (block.getData(), 6);
    c.setStateInformation (nullptr, 0);
    juce::XmlElement foreign (foreignTag);
    foreign.setAttribute ("program", 3);
    restoreState (c, foreign);
    auto truncated = block;
    truncated.setSize (block.getSize() / 2);
    c.setStateInformation (truncated.getData(), (int) truncated.getSize());
    EXPECT_FLOAT_EQ (plain (c, id), value);
    EXPECT_EQ (c.getPresetChangeCount(), before);
}

/** Saving a user preset under `typedName` on a fresh config home: it is stored (sanitised) as
    `storedName` under the config home, in a `tag` file with the attributes `attributes` in order
    and Windows line ends, and becomes the active, unedited preset; a name that sanitises to
    nothing saves nothing and changes nothing. Answers the file, read. */
template <typename P, typename Store>
std::unique_ptr<juce::XmlElement> expectUserPresetSaved (P& p, const Store& store, const char* typedName, const char* storedName,
                                                         const char* tag, const char* attributes)
{
    EXPECT_TRUE (p.saveUserPreset (typedName));
    EXPECT_EQ (p.getCurrentPresetName(), storedName);
    EXPECT_TRUE (p.isUserPresetActive());
    EXPECT_FALSE (p.isEdited());
    const auto file = store.fileForName (storedName);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.getFullPathName().startsWith (configHome().getFullPathName()));
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));
    auto xml = juce::parseXML (file);
    if (xml == nullptr)
    {
        ADD_FAILURE() << "no preset file";
        return nullptr;
    }
    EXPECT_EQ (xml->getTagName(), tag);
    EXPECT_EQ (xml->getStringAttribute ("name"), storedName);
    EXPECT_EQ (attributeNames (*xml), attributes);

    const auto count = p.getPresetChangeCount();
    EXPECT_FALSE (p.saveUserPreset ("***"));
    EXPECT_EQ (p.getCurrentPresetName(), storedName);
    EXPECT_EQ (p.getPresetChangeCount(), count);
    return xml;
}

/** A parameter the audio thread sees moving from block to block. */
using Automation = std::pair<const char*, std::function<float (int block)>>;

/** processBlock neither allocates, frees nor locks over 16 blocks of sines (left at `level`, right
    at 2/3 of it) with the automation moving, the stereo build fed stereo and mono blocks in turn. */
template <typename P>
void expectProcessBlockRealtimeSafe (std::initializer_list<Automation> automation, float level = 0.3f)
{
    P p (qmfx::ChannelLayout::stereo);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> stereo (2, 512), mono (1, 512);
    juce::MidiBuffer midi;
    std::vector<std::pair<std::atomic<float>*, std::function<float (int)>>> moving;
    for (const auto& [id, value] : automation)
        moving.emplace_back (p.getParameters().getRawParameterValue (id), value);
    RealtimeGuard guard;
    for (int block = 0; block < 16; ++block)
    {
        for (auto& [raw, value] : moving)
            raw->store (value (block));
        for (int i = 0; i < 512; ++i)
        {
            stereo.setSample (0, i, level * std::sin (0.1f * (float) i));
            stereo.setSample (1, i, 2.0f / 3.0f * level * std::sin (0.07f * (float) i));
            mono.setSample (0, i, level * std::sin (0.1f * (float) i));
        }
        p.processBlock (block % 2 == 0 ? stereo : mono, midi);
    }
    EXPECT_EQ (guard.hits(), 0);
}
} // namespace qmtest
