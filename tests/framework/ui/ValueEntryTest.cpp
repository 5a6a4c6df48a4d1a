/*
 * Tests the text field that opens over a control so that a value can be typed in. showFor ties the
 * entry to one parameter and to its parent, where it listens for clicks; from then on Return
 * commits, while Escape, a click elsewhere or lost focus closes it without a change. EntryFixture
 * puts the entry in a real desktop window, because focus and click handling depend on one.
 * GestureCounter shows whether a close sent a value, and a closed entry must have neither a target
 * nor a listened parent.
 */
#include "framework/ui/FamilyFont.h"
#include "framework/ui/ValueEntry.h"
#include "tests/support/TestEnvironment.h"
#include "tests/framework/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace qmfx::ui;

TEST (ValueEntry, StartsWithNumberIsTheFrameworkReader)
{
    // The true minus sign and the en dash look alike, but only the minus sign counts as the start
    // of a number.
    const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
    const juce::String enDash = juce::String::charToString ((juce::juce_wchar) 0x2013);
    for (const auto& text : { juce::String ("  +-3"), minus + "2", juce::String (".5"), juce::String (",5"),
                              juce::String ("."), juce::String (".x"), enDash + "3", juce::String ("on"), juce::String() })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (ValueEntry::startsWithNumber (text), qmfx::startsWithNumber (text));
    }
    // The loop shows only that both readers agree. These two lines fix what the answer must be.
    EXPECT_TRUE (ValueEntry::startsWithNumber (minus + "2"));
    EXPECT_FALSE (ValueEntry::startsWithNumber (enDash + "3"));
}

TEST (ValueEntry, StartsClosedInTheDefaultStyle)
{
    ValueEntry entry;
    EXPECT_FALSE (entry.isVisible());
    EXPECT_EQ (entry.getTarget(), nullptr);
    EXPECT_EQ (entry.getListenedParent(), nullptr);
    EXPECT_FALSE (entry.isMultiLine());
    EXPECT_EQ (entry.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (entry.getLeftIndent(), 2);
    EXPECT_EQ (entry.getTopIndent(), 1);
    // Compares pointers, so the entry must use the shared typeface object and not just one that
    // looks the same.
    EXPECT_EQ (entry.getFont().getTypefacePtr(), familyTypeface());
    EXPECT_FLOAT_EQ (entry.getFont().getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (entry.getFont().getExtraKerningFactor(), 0.04f);

    struct Row
    {
        int id;
        juce::uint32 argb;
    };
    // The selection colour is the outline colour at alpha 0xeb, and selected text takes the
    // background colour to stay readable on it.
    const Row rows[] = {
        { juce::TextEditor::backgroundColourId, 0xff0b0c0d },    { juce::TextEditor::textColourId, 0xfff2ead8 },
        { juce::TextEditor::outlineColourId, 0xffffb238 },       { juce::TextEditor::focusedOutlineColourId, 0xffffb238 },
        { juce::TextEditor::highlightColourId, 0xebffb238 },     { juce::TextEditor::highlightedTextColourId, 0xff0b0c0d },
        { juce::CaretComponent::caretColourId, 0xfff2ead8 },
    };
    for (const auto& row : rows)
        EXPECT_EQ (entry.findColour (row.id).getARGB(), row.argb) << std::hex << row.id;
}

struct EntryFixture : ::testing::Test
{
    EntryFixture()
    {
        knob.setBounds (10, 10, 60, 60);
        window.addAndMakeVisible (knob);
        // Added without being made visible: opening the entry is the job of showFor.
        window.addChildComponent (entry);
    }

    void open (juce::RangedAudioParameter& p) { entry.showFor (p, { 200.0f, 40.0f }, 60.0f, 20.0f); }

    void type (const juce::String& text)
    {
        // The false keeps setText from notifying listeners, so only the Return key below can start
        // a commit.
        entry.setText (text, false);
        entry.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    // Members are destroyed in reverse order: the entry goes first, then the window it listens to,
    // and last the processor whose parameters it targets.
    uitest::TestProcessor processor;
    uitest::DesktopWindow window { 300, 120 };
    juce::Component knob;
    ValueEntry entry;
};

TEST_F (EntryFixture, OpensOverThePointWithTheValueTextSelectedAndFocused)
{
    processor.time->setValueNotifyingHost (processor.time->convertTo0to1 (120.0f));
    open (*processor.time);

    EXPECT_TRUE (entry.isVisible());
    EXPECT_EQ (entry.getTarget(), processor.time);
    EXPECT_EQ (entry.getText(), "120.0 ms");
    // The whole text is selected, so the first key typed replaces the old value.
    EXPECT_EQ (entry.getHighlightedText(), "120.0 ms");
    EXPECT_TRUE (entry.hasKeyboardFocus (true));
    EXPECT_EQ (entry.getListenedParent(), &window);
    // The last child is drawn in front, so no sibling can cover the open entry.
    EXPECT_EQ (window.getIndexOfChildComponent (&entry), window.getNumChildComponents() - 1);
}

TEST_F (EntryFixture, WidthIsTheTextPlusTwentyTwoOrTheMinimum)
{
    const auto text = processor.time->getCurrentValueAsText();
    const float textWidth = entry.getFont().getStringWidthFloat (text);

    struct Case
    {
        float minimumWidth, expectedWidth;
    };
    for (const auto& c : { Case { 10.0f, textWidth + 22.0f }, Case { 180.0f, 180.0f }, Case { 61.0f, juce::jmax (61.0f, textWidth + 22.0f) } })
    {
        entry.showFor (*processor.time, { 150.0f, 60.0f }, c.minimumWidth, 21.0f);
        // The entry is centred on the point and then widened to whole pixels. With width 180, x
        // runs from 60 to 240, and y from 49.5 to 70.5 becomes 49 to 71, so the height grows from
        // 21 to 22.
        const auto expected = juce::Rectangle<float> (150.0f - 0.5f * c.expectedWidth, 60.0f - 10.5f,
                                                      c.expectedWidth, 21.0f)
                                  .getSmallestIntegerContainer();
        EXPECT_EQ (entry.getBounds(), expected) << c.minimumWidth;
    }
}

TEST_F (EntryFixture, ReturnSendsOneGesturePerRealChangeAndNoneOtherwise)
{
    const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);

    struct Case
    {
        const char* name;
        juce::RangedAudioParameter* parameter;
        juce::String typed;
        bool changes;
        float expectedPlain; // after the commit
    };
    // The gain range runs from -24 to 24 in steps of 0.1, so 99 ends at 24 and 0.04 falls back to
    // 0. Text that a parameter cannot read answers its current value, which then counts as no
    // change.
    const Case cases[] = {
        { "number", processor.gain, "6", true, 6.0f },
        { "minus sign with unit", processor.gain, minus + "12 dB", true, -12.0f },
        { "above the range clamps", processor.gain, "99", true, 24.0f },
        { "unchanged value", processor.gain, "0", false, 0.0f },
        { "unchanged within the step", processor.gain, "0.04", false, 0.0f },
        { "word a number cannot read", processor.gain, "on", false, 0.0f },
        { "empty", processor.gain, "", false, 0.0f },
        { "blank", processor.gain, "   ", false, 0.0f },
        { "time with unit", processor.time, "12 ms", true, 12.0f },
        { "known word", processor.mode, "Hall", true, 1.0f },
        { "known word, spaces", processor.mode, "  Plate ", true, 2.0f },
        { "unknown word", processor.mode, "banana", false, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& p = *c.parameter;
        // Back to the default before the counter is attached, so the cases do not depend on each
        // other and this change is not counted.
        p.setValueNotifyingHost (p.getDefaultValue());
        uitest::GestureCounter counter (p);

        open (p);
        type (c.typed);

        // The entry closes after every Return, whether or not the text led to a change.
        EXPECT_FALSE (entry.isVisible());
        EXPECT_EQ (entry.getTarget(), nullptr);
        EXPECT_EQ (entry.getListenedParent(), nullptr);
        EXPECT_EQ (counter.begins, c.changes ? 1 : 0);
        EXPECT_EQ (counter.ends, c.changes ? 1 : 0);
        EXPECT_EQ (counter.values, c.changes ? 1 : 0);
        // getValue answers in 0 to 1, so it is converted back to compare in plain units or as a
        // choice index.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), c.expectedPlain);
    }
}

TEST_F (EntryFixture, CommitWithoutATargetSetsNothing)
{
    uitest::GestureCounter counter (*processor.gain);
    entry.setText ("5", false);
    // The entry was never opened, so there is no parameter to set, and the false result says so.
    EXPECT_FALSE (entry.commit());

    open (*processor.gain);
    entry.setText ("5", false);
    EXPECT_TRUE (entry.commit());
    EXPECT_FALSE (entry.commit()); // closed: the second Return has no target
    EXPECT_EQ (counter.begins, 1);
}

TEST_F (EntryFixture, EscapeClickAwayAndFocusLossCloseWithoutChange)
{
    uitest::GestureCounter counter (*processor.gain);

    open (*processor.gain);
    // 7 differs from the present 0, so a close that commits by mistake would show in the counts at
    // the end.
    entry.setText ("7", false);
    entry.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (entry.isVisible());

    // A click on another control under the parent closes it.
    open (*processor.gain);
    entry.setText ("7", false);
    // The knob covers 10 to 70 both ways, so this click hits the knob and reaches the entry only
    // by way of the parent.
    uitest::clickAt (window, { 40.0f, 40.0f });
    EXPECT_FALSE (entry.isVisible());
    EXPECT_EQ (entry.getTarget(), nullptr);
    EXPECT_EQ (entry.getListenedParent(), nullptr);

    // So does a click on the parent itself.
    open (*processor.gain);
    uitest::clickAt (window, { 280.0f, 110.0f });
    EXPECT_FALSE (entry.isVisible());

    // Focus taken by another component closes it once the notice arrives.
    juce::TextEditor other;
    other.setBounds (10, 80, 60, 20);
    window.addAndMakeVisible (other);
    open (*processor.gain);
    ASSERT_TRUE (entry.hasKeyboardFocus (true));
    other.grabKeyboardFocus();
    // The focus notice comes through the message queue, so the entry may still be visible right
    // after the call above.
    qmtest::pumpUntil ([&] { return ! entry.isVisible(); });
    EXPECT_FALSE (entry.isVisible());

    // One counter watches all four ways of closing, so a single stray gesture in any of them fails
    // here.
    EXPECT_EQ (counter.begins + counter.ends + counter.values, 0);
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.0f);
}

TEST_F (EntryFixture, ClicksOnTheEntryAndItsChildrenKeepItOpen)
{
    juce::Component child;
    entry.addAndMakeVisible (child);
    open (*processor.time);
    // Sized only after opening, since showFor sets the entry's height.
    child.setBounds (0, 0, 10, entry.getHeight());

    const auto origin = entry.getPosition().toFloat();
    for (const auto at : { entry.getLocalBounds().getCentre().toFloat(), juce::Point<float> (4.0f, 5.0f) })
    {
        auto* hit = entry.getComponentAt (at.toInt());
        // The text editor has inner components of its own, so the centre may hit one of them
        // instead of the entry.
        ASSERT_TRUE (hit == &entry || entry.isParentOf (hit));

        // clickAt takes window coordinates, so the entry's position is added to the local point.
        uitest::clickAt (window, origin + at);
        // Lets any late message run first, as one that closes the entry would otherwise go
        // unnoticed.
        qmtest::drainMessages();
        EXPECT_TRUE (entry.isVisible());
        EXPECT_EQ (entry.getTarget(), processor.time);
        EXPECT_EQ (entry.getListenedParent(), &window);
    }
    // Confirms that the second point really hit the added child and not the entry itself.
    EXPECT_EQ (entry.getComponentAt (juce::Point<int> (4, 5)), &child);
}

TEST_F (EntryFixture, ReopeningForAnotherControlSurvivesTheEarlierFocusLoss)
{
    open (*processor.gain);
    ASSERT_TRUE (entry.hasKeyboardFocus (true));
    // Closing gives up the focus, and the notice of that can still be waiting when the entry opens
    // again. Once delivered, it must not close the entry for its new target.
    entry.dismiss();
    open (*processor.time);
    qmtest::drainMessages();

    EXPECT_TRUE (entry.isVisible());
    EXPECT_EQ (entry.getTarget(), processor.time);

    // Re-targeting an open entry moves it to the new parameter.
    open (*processor.mode);
    // No dismiss in between: showFor itself has to replace the old target and its text.
    EXPECT_EQ (entry.getTarget(), processor.mode);
    EXPECT_EQ (entry.getText(), "Room");
}

TEST (ValueEntry, ForgetsAListenedParentThatWasDeleted)
{
    uitest::TestProcessor processor;
    // Declared outside the block, so it outlives the window. A parent does not own its children in
    // JUCE.
    ValueEntry entry;
    {
        auto parent = std::make_unique<uitest::DesktopWindow> (200, 80);
        parent->addChildComponent (entry);
        entry.showFor (*processor.gain, { 100.0f, 40.0f }, 60.0f, 20.0f);
        EXPECT_EQ (entry.getListenedParent(), parent.get());
    } // the parent goes, the entry (owned elsewhere) stays
    EXPECT_EQ (entry.getParentComponent(), nullptr);
    // A pointer kept here would dangle, and the dismiss below would then use a deleted window.
    EXPECT_EQ (entry.getListenedParent(), nullptr);
    entry.dismiss();
    EXPECT_FALSE (entry.isVisible());
}

TEST (ValueEntry, RestyleRecoloursThePresentText)
{
    ValueEntry entry;
    // The text is set before the style on purpose. A TextEditor stores font and colour with the
    // text it holds, so changing the colour ids alone would leave this text as it was.
    entry.setText ("12.5 dB", false);
    entry.applyStyle (juce::Colour (0xff101820), juce::Colour (0xffe0f0ff), juce::Colour (0xff40a0ff), 16.0f);

    EXPECT_FLOAT_EQ (entry.getFont().getHeight(), 16.0f);
    // The accent colour passed in, with its alpha lowered from 0xff to 0xeb as in the default
    // style.
    EXPECT_EQ (entry.findColour (juce::TextEditor::highlightColourId).getARGB(), 0xeb40a0ffu);
    EXPECT_EQ (entry.findColour (juce::TextEditor::highlightedTextColourId).getARGB(), 0xff101820u);
    EXPECT_EQ (entry.findColour (juce::CaretComponent::caretColourId).getARGB(), 0xffe0f0ffu);

    entry.setSize (120, 24);
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        entry.paintEntireComponent (g, true);
    }
    EXPECT_FALSE (uitest::inkBounds (image, juce::Colour (0xffe0f0ff), 20).isEmpty());
    // No pixel may keep the default text colour. The tolerance is small because the old and new
    // colours differ by just 18 in red.
    EXPECT_TRUE (uitest::inkBounds (image, juce::Colour (0xfff2ead8), 6).isEmpty());
}
} // namespace
