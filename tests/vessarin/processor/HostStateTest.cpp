/*
 * Pins the XML that plugin state is saved as and the rules for reading it back. The tests save a
 * ParameterHost to a block, restore blocks into one, and use changeCount to see whether a restore
 * was acted on. Blocks come from a real save, from a save with bytes overwritten, or from
 * handwritten XML put through wrap. Fields are often moved off their defaults first, so that a
 * reset, a kept value and a restored value can be told apart.
 */
#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/HostState.h"
#include "effects/vessarin/PresetParameters.h"
#include "tests/support/StateBlocks.h"
#include "tests/vessarin/processor/ParameterHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using qmtest::stateOf;
using qmtest::wrap;
using qmtest::restore;

// Parses a block straight to its root element, so the saved XML can be inspected without a
// restore. An unreadable block gives null.
std::unique_ptr<juce::XmlElement> elementOf (const juce::MemoryBlock& block)
{
    return vessarin::readStateBlock (block.getData(), (int) block.getSize());
}

// The layout is four magic bytes, a 32-bit little-endian text length, the text and a closing zero
// byte. That is 4 + 4 + 1 = 9 bytes besides the text.
TEST (HostState, BlockIsTheLibraryWrapperAroundOneLine)
{
    ParameterHost host;
    const auto block = stateOf (host);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());

    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // Assembled byte by byte, so the machine's own byte order does not matter. Bytes 2c 01 00 00
    // would give 44 + 256 = 300.
    const auto length = (size_t) bytes[4] | ((size_t) bytes[5] << 8) | ((size_t) bytes[6] << 16) | ((size_t) bytes[7] << 24);
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
}

// The fields set here differ from a fresh host's values, so the optional attributes are written
// and a swapped field shows up.
TEST (HostState, ElementCarriesAttributesAndChildrenInOrder)
{
    ParameterHost host;
    host.bookkeeping.program = 4;
    host.bookkeeping.presetName = "Room - Small Booth";
    host.bookkeeping.userPreset = true;
    host.bookkeeping.uiScale = 1.25f;
    host.bookkeeping.view = 1;
    host.bypass->setValueNotifyingHost (1.0f);

    const auto element = elementOf (stateOf (host));
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "VessarinState");

    const juce::StringArray names { "version", "program", "presetName", "userPreset", "uiScale", "bypass", "view" };
    ASSERT_EQ (element->getNumAttributes(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (element->getAttributeName (i), names[i]);
    EXPECT_EQ (element->getStringAttribute ("version"), "1");
    EXPECT_EQ (element->getStringAttribute ("program"), "4");
    EXPECT_EQ (element->getStringAttribute ("presetName"), "Room - Small Booth");
    EXPECT_EQ (element->getStringAttribute ("userPreset"), "1");
    EXPECT_EQ (element->getDoubleAttribute ("uiScale"), 1.25);
    EXPECT_EQ (element->getStringAttribute ("bypass"), "1");
    EXPECT_EQ (element->getStringAttribute ("view"), "1");

    ASSERT_EQ (element->getNumChildElements(), 2);
    const auto* loaded = element->getChildElement (0);
    EXPECT_EQ (loaded->getTagName(), "Loaded");
    // The loaded preset is one element with an attribute per value, while each live parameter is a
    // PARAM child. The counts differ, 19 against 20, so the two lists must not be assumed to
    // match.
    EXPECT_EQ (loaded->getNumAttributes(), 19);
    EXPECT_FALSE (loaded->hasAttribute ("version"));
    EXPECT_EQ (loaded->getAttributeName (0), "type");

    const auto* tree = element->getChildElement (1);
    EXPECT_EQ (tree->getTagName(), "PARAMETERS");
    EXPECT_EQ (tree->getNumChildElements(), 20);
    for (const auto* param : tree->getChildIterator())
    {
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_TRUE (vessarin::parameterIds().contains (param->getStringAttribute ("id")));
        EXPECT_TRUE (param->hasAttribute ("value"));
        EXPECT_NE (param->getStringAttribute ("id"), "bypass");
    }
}

// With no scale chosen and bypass off, both attributes are absent, whereas a false userPreset is
// written as "0". The tree has 19 entries because mono has no decorrelation parameter.
TEST (HostState, UnsetScaleAndBypassAreLeftOut)
{
    ParameterHost host (qmfx::ChannelLayout::mono);
    const auto element = elementOf (stateOf (host));
    ASSERT_NE (element, nullptr);
    const juce::StringArray names { "version", "program", "presetName", "userPreset", "view" };
    ASSERT_EQ (element->getNumAttributes(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (element->getAttributeName (i), names[i]);
    EXPECT_EQ (element->getStringAttribute ("userPreset"), "0");
    EXPECT_EQ (element->getStringAttribute ("presetName"), "Default");
    EXPECT_EQ (element->getStringAttribute ("view"), "3");
    EXPECT_EQ (element->getChildByName ("PARAMETERS")->getNumChildElements(), 19);
}

// Live values and the loaded reference must survive separately: time and power are changed after
// preset 5 is applied, while loaded keeps the untouched preset.
TEST (HostState, RoundTripIntoAFreshInstance)
{
    for (const auto layout : { qmfx::ChannelLayout::stereo, qmfx::ChannelLayout::mono })
    {
        ParameterHost source (layout);
        vessarin::applyPresetValues (source.parameters, vessarin::factoryPresets()[5].values);
        source.setPlain ("time", 3.21f);
        source.setPlain ("power", 0.0f);
        source.bypass->setValueNotifyingHost (1.0f);
        source.bookkeeping.program = 5;
        source.bookkeeping.presetName = "My Room";
        source.bookkeeping.userPreset = true;
        source.bookkeeping.uiScale = 0.85f;
        source.bookkeeping.view = 2;
        source.bookkeeping.loaded = vessarin::factoryPresets()[5].values;

        ParameterHost target (layout);
        restore (target, stateOf (source));

        EXPECT_EQ (target.changeCount, 1);
        for (const auto& id : vessarin::parameterIds())
        {
            // parameterIds names decorrelation for both layouts, but the mono tree has no such
            // parameter.
            if (target.parameters.getParameter (id) != nullptr)
            {
                // Compared exactly, so the saved text has to carry enough digits to give back the
                // same float.
                EXPECT_EQ (target.plain (id), source.plain (id)) << id;
            }
        }
        EXPECT_TRUE (target.bypass->get());
        EXPECT_EQ (target.bookkeeping.program, 5);
        EXPECT_EQ (target.bookkeeping.presetName, "My Room");
        EXPECT_TRUE (target.bookkeeping.userPreset);
        EXPECT_EQ (target.bookkeeping.uiScale, 0.85f);
        EXPECT_EQ (target.bookkeeping.view, 2);
        EXPECT_TRUE (vessarin::presetsEqual (target.bookkeeping.loaded, source.bookkeeping.loaded, true));
        // "Loaded" differs from the live time, so the restored preset shows as edited.
        EXPECT_FALSE (vessarin::presetsEqual (vessarin::readPresetValues (target.parameters), target.bookkeeping.loaded,
                                              layout == qmfx::ChannelLayout::stereo));
    }
}

// Attribute text for an otherwise empty root, followed by what the host must hold after restoring
// it.
struct RestoreCase
{
    const char* attributes;
    int program;
    const char* presetName;
    bool userPreset;
    float uiScale;
    int view;
    bool bypass;
};

class HostStateRestore : public ::testing::TestWithParam<RestoreCase>
{
};

TEST_P (HostStateRestore, AppliesTheClamps)
{
    const auto& c = GetParam();
    ParameterHost host;
    host.bookkeeping.program = 9;
    host.bookkeeping.view = 1;
    host.bookkeeping.uiScale = 1.5f;
    host.bypass->setValueNotifyingHost (1.0f);

    restore (host, wrap (juce::String ("<VessarinState ") + c.attributes + "/>"));

    EXPECT_EQ (host.changeCount, 1);
    EXPECT_EQ (host.bookkeeping.program, c.program);
    EXPECT_EQ (host.bookkeeping.presetName, c.presetName);
    EXPECT_EQ (host.bookkeeping.userPreset, c.userPreset);
    EXPECT_EQ (host.bookkeeping.uiScale, c.uiScale);
    EXPECT_EQ (host.bookkeeping.view, c.view);
    EXPECT_EQ (host.bypass->get(), c.bypass);
}

// Program is clamped to 0..19, view to 0..3 and a positive scale to 0.5..2, so 0.2 becomes 0.5. A
// scale of -1 or nan becomes 0, the unset value. A missing presetName is filled in from the
// program, while an empty one stays empty. The flags read 1, " true" and "Yes" as true but not
// "on", and attribute names are case-sensitive, so VIEW is ignored.
INSTANTIATE_TEST_SUITE_P (
    Table,
    HostStateRestore,
    ::testing::Values (
        RestoreCase { R"(program="25" presetName="A")", 19, "A", false, 0.0f, 3, false },
        RestoreCase { R"(program="-3" presetName="A")", 0, "A", false, 0.0f, 3, false },
        RestoreCase { R"(presetName="")", 0, "", false, 0.0f, 3, false },
        RestoreCase { R"(program="12")", 12, "Drums - Nonlinear Slap", false, 0.0f, 3, false },
        RestoreCase { R"(program="99999999999999")", 19, "Vocal - Dark Hall", false, 0.0f, 3, false },
        RestoreCase { "", 0, "Default", false, 0.0f, 3, false },
        RestoreCase { R"(uiScale="3")", 0, "Default", false, 2.0f, 3, false },
        RestoreCase { R"(uiScale="0.2")", 0, "Default", false, 0.5f, 3, false },
        RestoreCase { R"(uiScale="1.1")", 0, "Default", false, 1.1f, 3, false },
        RestoreCase { R"(uiScale="-1")", 0, "Default", false, 0.0f, 3, false },
        RestoreCase { R"(uiScale="nan")", 0, "Default", false, 0.0f, 3, false },
        RestoreCase { R"(uiScale="1e300")", 0, "Default", false, 2.0f, 3, false },
        RestoreCase { R"(view="7")", 0, "Default", false, 0.0f, 3, false },
        RestoreCase { R"(view="-1")", 0, "Default", false, 0.0f, 0, false },
        RestoreCase { R"(view="2")", 0, "Default", false, 0.0f, 2, false },
        RestoreCase { R"(userPreset="1" bypass="1")", 0, "Default", true, 0.0f, 3, true },
        RestoreCase { R"(userPreset=" true" bypass="Yes")", 0, "Default", true, 0.0f, 3, true },
        RestoreCase { R"(userPreset="0" bypass="no")", 0, "Default", false, 0.0f, 3, false },
        RestoreCase { R"(userPreset="on" bypass="")", 0, "Default", false, 0.0f, 3, false },
        RestoreCase { R"(userpreset="1" VIEW="1")", 0, "Default", false, 0.0f, 3, false }),
    [] (const auto& testInfo)
    {
        // gtest case names must be unique and made of letters, digits and underscores. uiScale="3"
        // becomes uiScale3_6, and the row without attributes becomes none_5.
        const auto text = juce::String (testInfo.param.attributes).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        return (text.isEmpty() ? juce::String ("none") : text).toStdString() + "_" + std::to_string (testInfo.index);
    });

// The two sizes differ so that a mix-up shows: 10 belongs to the loaded reference and 55 to the
// live parameter.
TEST (HostState, StateTagIsMatchedWithoutRegardToCase)
{
    ParameterHost host;
    restore (host, wrap (R"(<vessarinstate program="2"><loaded size="10"/><PARAMETERS><PARAM id="size" value="55"/></PARAMETERS></vessarinstate>)"));
    EXPECT_EQ (host.bookkeeping.program, 2);
    EXPECT_EQ (host.bookkeeping.loaded.size, 10.0f);
    EXPECT_EQ (host.plain ("size"), 55.0f);
}

TEST (HostState, BlocksWithoutTheWrapperChangeNothing)
{
    ParameterHost host;
    host.setPlain ("size", 50.0f);
    host.bookkeeping.program = 7;
    const auto good = stateOf (host);

    juce::MemoryBlock eightBytes (good.getData(), 8);
    juce::MemoryBlock badMagic (good);
    static_cast<char*> (badMagic.getData())[0] = 'X';
    juce::MemoryBlock zeroLength (good);
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    juce::MemoryBlock negativeLength (good);
    // Gives -1 when the length is read as a signed 32-bit number.
    std::memset (static_cast<char*> (negativeLength.getData()) + 4, 0xff, 4);
    juce::MemoryBlock notXml;
    notXml.append ("VC2!", 4);
    // Magic and length are valid here, 8 for the eight characters that follow, so only the XML
    // parsing can refuse this block.
    const char length[4] = { 8, 0, 0, 0 };
    notXml.append (length, 4);
    notXml.append ("not xml!", 8);

    // Size 20 and program 0 differ from the 50 and 7 in the good block, so even a partial restore
    // would be noticed.
    ParameterHost target;
    target.setPlain ("size", 20.0f);
    for (const auto* block : { &eightBytes, &badMagic, &zeroLength, &negativeLength, &notXml })
    {
        restore (target, *block);
        EXPECT_EQ (target.changeCount, 0);
        EXPECT_EQ (target.plain ("size"), 20.0f);
        EXPECT_EQ (target.bookkeeping.program, 0);
    }
    target.setStateInformation (nullptr, 0);
    EXPECT_EQ (target.changeCount, 0);
    EXPECT_EQ (vessarin::readStateBlock (good.getData(), 8), nullptr);

    // A length beyond the block is cut to the bytes present.
    juce::MemoryBlock longLength (good);
    // Byte 7 is the top byte of the length, so this makes it about 2.1 billion while leaving the
    // sign bit clear. A value of 0x80 or more would give a negative length, the case refused
    // above.
    static_cast<unsigned char*> (longLength.getData())[7] = 0x7f;
    restore (target, longLength);
    EXPECT_EQ (target.changeCount, 1);
    EXPECT_EQ (target.plain ("size"), 50.0f);
}

// A bare parameter tree carries no bookkeeping, so readHostState returns nothing and the host
// keeps its own. The restore still counts as one change.
TEST (HostState, ParametersRootRestoresOnlyTheParameters)
{
    ParameterHost host;
    host.bookkeeping.program = 6;
    host.bookkeeping.presetName = "Kept";
    host.bookkeeping.view = 1;
    restore (host, wrap (R"(<PARAMETERS><PARAM id="size" value="42"/><PARAM id="type" value="4"/></PARAMETERS>)"));

    EXPECT_EQ (host.changeCount, 1);
    EXPECT_EQ (host.plain ("size"), 42.0f);
    EXPECT_EQ (host.plain ("type"), 4.0f);
    EXPECT_EQ (host.bookkeeping.program, 6);
    EXPECT_EQ (host.bookkeeping.presetName, "Kept");
    EXPECT_EQ (host.bookkeeping.view, 1);
}

// A PARAMETERS element nested under a foreign root must not be found; the root's own tag decides.
TEST (HostState, OtherRootsRestoreNothing)
{
    const auto element = juce::parseXML (R"(<SomethingElse program="3"><PARAMETERS><PARAM id="size" value="42"/></PARAMETERS></SomethingElse>)");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (vessarin::findParameterTree (*element), nullptr);
    EXPECT_FALSE (vessarin::readHostState (*element).has_value());
}

// Size is moved off its default of 100, so 33 afterwards means kept, not reset.
TEST (HostState, StateWithoutParametersKeepsTheParameters)
{
    ParameterHost host;
    host.setPlain ("size", 33.0f);
    restore (host, wrap (R"(<VessarinState program="3" presetName="X"/>)"));
    EXPECT_EQ (host.plain ("size"), 33.0f);
    EXPECT_EQ (host.bookkeeping.program, 3);
    // Without "Loaded" the reference is what the parameters hold, so nothing shows as edited.
    EXPECT_TRUE (vessarin::presetsEqual (vessarin::readPresetValues (host.parameters), host.bookkeeping.loaded, true));
}

// A host learns of parameter changes through these callbacks, so values written silently would
// leave it out of step. The restored 9, 0 and 5 differ from the defaults 0, 1 and 0, which makes
// each a real change.
TEST (HostState, SwitchesAndChoicesAreRestoredWithHostNotification)
{
    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indexes.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        juce::Array<int> indexes;
    };

    ParameterHost host;
    Counter counter;
    host.addListener (&counter);
    restore (host, wrap (R"(<VessarinState><PARAMETERS><PARAM id="type" value="9"/><PARAM id="power" value="0"/><PARAM id="decorrelation" value="5"/></PARAMETERS></VessarinState>)"));
    // counter is declared after host and destroyed before it, so it has to leave the listener list
    // first.
    host.removeListener (&counter);

    EXPECT_EQ (host.plain ("type"), 9.0f);
    EXPECT_EQ (host.plain ("power"), 0.0f);
    EXPECT_EQ (host.plain ("decorrelation"), 5.0f);
    for (const char* id : { "type", "power", "decorrelation" })
        EXPECT_TRUE (counter.indexes.contains (host.parameter (id).getParameterIndex())) << id;
}

// A nan entry sends the parameter to its default, not back to the value it held: size ends at 100,
// not 30. Infinity can still be compared, so time is clamped to its maximum of 20.
TEST (HostState, ValuesThatAreNotNumbersNeverReachTheParameters)
{
    ParameterHost host;
    host.setPlain ("size", 30.0f);
    host.setPlain ("type", 3.0f);
    restore (host, wrap (R"(<VessarinState><PARAMETERS><PARAM id="size" value="nan"/><PARAM id="type" value="NaN"/><PARAM id="time" value="inf"/></PARAMETERS></VessarinState>)"));

    for (const auto& id : vessarin::parameterIds())
        EXPECT_TRUE (std::isfinite (host.plain (id))) << id;
    EXPECT_EQ (host.plain ("size"), 100.0f); // dropped: the default
    EXPECT_EQ (host.plain ("type"), 0.0f);
    EXPECT_EQ (host.plain ("time"), 20.0f);  // clamped
}

// A missing bypass attribute means off, so restoring the plain host's block must switch off a host
// that was bypassed.
TEST (HostState, BypassFollowsTheState)
{
    ParameterHost bypassed;
    bypassed.bypass->setValueNotifyingHost (1.0f);
    const auto withBypass = elementOf (stateOf (bypassed));
    EXPECT_EQ (withBypass->getStringAttribute ("bypass"), "1");

    ParameterHost plain;
    const auto withoutBypass = stateOf (plain);
    restore (bypassed, withoutBypass);
    EXPECT_FALSE (bypassed.bypass->get());
}

} // namespace
