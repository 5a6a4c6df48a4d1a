/*
 * Drives a preset bar the way a user and a host would and checks the bar, its host and the preset
 * files against each other. The bar learns of changes made outside it through refresh(), while its
 * own actions show their result at once. Clicks made with triggerClick and keys sent to the name
 * editor arrive as messages, so those tests drain the queue before they check; onClick and the
 * bar's own methods act directly. Hosts without a bypass parameter get separate tests, where a
 * power parameter is used inverted or the button is hidden.
 */
#include "framework/ui/PresetBar.h"
#include "framework/ui/SharedTooltipWindow.h"
#include "tests/skeleton/SkeletonEditor.h"
#include "tests/support/X11Errors.h"
#include "tests/framework/ui_bar/TestHosts.h"

#include <gtest/gtest.h>

namespace
{
using qmfx::ui::PresetBar;

class PresetBarTest : public ::testing::Test
{
protected:
    // Processor and bar are constructed before this runs, so the user presets a test needs are
    // saved in its own body, after the clearing.
    void SetUp() override { qmtest::clearConfigHome(); }

    SkeletonAudioProcessor processor { qmfx::ChannelLayout::stereo };
    // Declared after the processor because the bar uses it as its host; members are destroyed in
    // reverse order, so the bar goes first.
    PresetBar bar { processor, SkeletonEditor::theme(), 2 };
};

TEST_F (PresetBarTest, FirstRefreshFillsTheNameBoxAndEditsShow)
{
    // With the count still at 0 and no refresh() called here, the name can only come from the
    // bar's construction, not from a noticed preset change.
    EXPECT_EQ (processor.getPresetChangeCount(), 0);
    EXPECT_EQ (bar.getNameBox().name, "Unity");
    EXPECT_FALSE (bar.getNameBox().edited);

    auto* gain = processor.getParameters().getParameter ("gain");
    // setValueNotifyingHost takes a value from 0 to 1, so the real value 3.0 is converted first.
    gain->setValueNotifyingHost (gain->convertTo0to1 (3.0f));
    bar.refresh();
    EXPECT_TRUE (bar.getNameBox().edited);

    processor.selectFactoryPreset (2);
    bar.refresh();
    EXPECT_EQ (bar.getNameBox().name, "Blend");
    EXPECT_FALSE (bar.getNameBox().edited);
}

TEST_F (PresetBarTest, ArrowsWalkTheRing)
{
    qmtest::saveUserPresets (processor, { "A", "B" });
    // Done after the saves, so the walk starts at Blend whatever preset they left current. The
    // ring is Unity, Quiet, Blend, A, B, and four steps on from Blend pass its end once.
    processor.selectFactoryPreset (2);

    juce::StringArray seen;
    for (int i = 0; i < 4; ++i)
    {
        bar.getNextArrow().onClick();
        seen.add (bar.getNameBox().name);
    }
    EXPECT_EQ (seen.joinIntoString (","), "A,B,Unity,Quiet");

    // Two steps back from Quiet go to Unity and then wrap round to B, the last user preset.
    bar.getPreviousArrow().onClick();
    bar.getPreviousArrow().onClick();
    EXPECT_EQ (bar.getNameBox().name, "B");
    EXPECT_TRUE (processor.isUserPresetActive());

    // The arrows keep working while the name editor is open.
    bar.beginNameEdit();
    bar.getNextArrow().onClick();
    // The processor is asked here because the name box is hidden during an edit.
    EXPECT_EQ (processor.getCurrentPresetName(), "Unity");
}

TEST_F (PresetBarTest, SaveAsFromFactoryPresetStoresTheCleanedName)
{
    bar.setBounds (0, 0, 1200, 30);
    bar.setSizeResetCallback ([] {});
    // Fatal, because the checks that an edit hides these buttons mean something only if they were
    // visible before.
    ASSERT_TRUE (bar.getResetButton().isVisible());
    ASSERT_TRUE (bar.getBypassButton().isVisible());

    bar.beginNameEdit();
    EXPECT_TRUE (bar.isEditing());
    EXPECT_TRUE (bar.getNameEditor().isVisible());
    EXPECT_TRUE (bar.getNameEditor().getText().isEmpty()) << "a factory preset opens an empty editor";
    EXPECT_TRUE (bar.getSaveButton().isVisible());
    EXPECT_TRUE (bar.getCancelButton().isVisible());
    EXPECT_FALSE (bar.getNameBox().isVisible());
    EXPECT_FALSE (bar.getResetButton().isVisible());
    EXPECT_FALSE (bar.getBypassButton().isVisible());
    EXPECT_TRUE (bar.getFittedTitle().isEmpty());

    // The slash is dropped and the outer blanks are trimmed, so both the file and the name box end
    // up with MyPreset.
    bar.getNameEditor().setText ("  My/Preset  ");
    bar.getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    qmtest::drainMessages(); // the text editor posts its Return

    EXPECT_FALSE (bar.isEditing());
    EXPECT_TRUE (qmtest::presetFolder().getChildFile ("MyPreset.xml").existsAsFile());
    EXPECT_EQ (bar.getNameBox().name, "MyPreset");
    EXPECT_TRUE (bar.getNameBox().isVisible());
    EXPECT_TRUE (bar.getResetButton().isVisible());
    EXPECT_TRUE (bar.getBypassButton().isVisible());
}

TEST_F (PresetBarTest, SaveAsFromUserPresetOffersItsNameSelected)
{
    qmtest::saveUserPresets (processor, { "Hall" });
    ASSERT_TRUE (processor.loadUserPreset ("Hall"));

    bar.beginNameEdit();
    EXPECT_EQ (bar.getNameEditor().getText(), "Hall");
    // The range 0 to 4 covers the four letters of Hall, so typing replaces the offered name as a
    // whole.
    EXPECT_EQ (bar.getNameEditor().getHighlightedRegion(), juce::Range<int> (0, 4));
}

TEST_F (PresetBarTest, UnusableNameKeepsTheEditorOpenUntilEscape)
{
    bar.beginNameEdit();
    // Nothing is left once slashes and blanks are removed, so there is no name to save under. The
    // commit then stores nothing and leaves the edit open for another try.
    bar.getNameEditor().setText ("///  ");
    bar.commitNameEdit();
    EXPECT_TRUE (bar.isEditing());
    EXPECT_TRUE (bar.getNameEditor().isVisible());
    EXPECT_TRUE (processor.getPresetStore().listUserPresets().isEmpty());

    // Escape is the way out of such an edit; the editor handles the key through a message, hence
    // the drain.
    bar.getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    qmtest::drainMessages();
    EXPECT_FALSE (bar.isEditing());
    EXPECT_TRUE (bar.getNameBox().isVisible());
    EXPECT_FALSE (bar.getNameEditor().isVisible());
}

TEST_F (PresetBarTest, SaveAndCancelButtons)
{
    bar.beginNameEdit();
    bar.getNameEditor().setText ("Kept");
    // Both halves use the same name: the file is shown to be missing after CANCEL, so the one
    // found at the end comes from SAVE.
    bar.getCancelButton().triggerClick();
    qmtest::drainMessages();
    EXPECT_FALSE (bar.isEditing());
    EXPECT_FALSE (qmtest::presetFolder().getChildFile ("Kept.xml").exists());

    bar.beginNameEdit();
    bar.getNameEditor().setText ("Kept");
    bar.getSaveButton().triggerClick();
    qmtest::drainMessages();
    EXPECT_FALSE (bar.isEditing());
    EXPECT_TRUE (qmtest::presetFolder().getChildFile ("Kept.xml").existsAsFile());
    EXPECT_EQ (processor.getCurrentPresetName(), "Kept");
}

TEST_F (PresetBarTest, NameBoxShowsTheMenuAndADismissedMenuChangesNothing)
{
    qmtest::tolerateX11Errors();
    bar.setBounds (0, 0, 1200, 30);
    bar.addToDesktop (0);
    bar.setVisible (true);
    const int count = processor.getPresetChangeCount();

    // Checked before the message loop runs: on a display without a window manager the menu
    // would soon close itself, as menus do while the application is in the background.
    bar.getNameBox().onClick();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu was showing";
    // The menu's result arrives through the message loop, so only after draining does an unchanged
    // count show that a dismissal selects nothing.
    qmtest::drainMessages();
    EXPECT_EQ (processor.getPresetChangeCount(), count);
    EXPECT_FALSE (bar.isEditing());
}

TEST_F (PresetBarTest, MenuOfADestroyedBarGoesWithIt)
{
    qmtest::tolerateX11Errors();
    auto& desktop = juce::Desktop::getInstance();
    // A starting count instead of 0, as other windows may already be on the desktop. The fixture's
    // own bar is not added to it in this test.
    const int windows = desktop.getNumComponents();

    auto doomed = std::make_unique<PresetBar> (processor, SkeletonEditor::theme(), 2);
    doomed->setBounds (0, 0, 1200, 30);
    doomed->addToDesktop (0);
    doomed->setVisible (true);
    doomed->showMenu();
    ASSERT_EQ (desktop.getNumComponents(), windows + 2) << "the bar and its menu";

    const int count = processor.getPresetChangeCount();
    doomed.reset();
    // The menu's window may need messages to go away, so the loop runs until the count is back.
    // The result is not used here; the next check repeats the condition and reports the number
    // found.
    qmtest::pumpUntil ([&] { return desktop.getNumComponents() == windows; });
    EXPECT_EQ (desktop.getNumComponents(), windows) << "the menu closed with its bar";
    // Closing the menu along with its bar must not act as a choice from it.
    EXPECT_EQ (processor.getPresetChangeCount(), count);
}

TEST_F (PresetBarTest, BypassIsOneGestureAndItsLightFollows)
{
    auto& bypass = *processor.getBypassParameter();
    EXPECT_FALSE (bar.getBypassButton().getToggleState());

    {
        // Listens for this click only; the second block starts with an empty list. The single
        // value has to sit between one begin and one end, the form in which a host takes a
        // parameter change as one user gesture.
        qmtest::ParameterRecorder recorder (bypass);
        bar.getBypassButton().triggerClick();
        qmtest::drainMessages();
        EXPECT_EQ (recorder.events.joinIntoString (","), "begin,value 1.00,end");
    }
    EXPECT_FLOAT_EQ (bypass.getValue(), 1.0f);
    EXPECT_TRUE (bar.getBypassButton().getToggleState()) << "lit at once, not at the next tick";

    {
        qmtest::ParameterRecorder recorder (bypass);
        // A direct call, so nothing has to be drained, and it must send the same gesture as the
        // button.
        bar.toggleBypass();
        EXPECT_EQ (recorder.events.joinIntoString (","), "begin,value 0.00,end");
    }
    EXPECT_FALSE (bar.getBypassButton().getToggleState());

    // Host automation: the light follows at the next refresh.
    bypass.setValueNotifyingHost (1.0f);
    bar.refresh();
    EXPECT_TRUE (bar.getBypassButton().getToggleState());

    // The "power" parameter is not touched while a bypass parameter exists.
    EXPECT_FLOAT_EQ (processor.getParameters().getParameter ("power")->getValue(), 1.0f);
}

TEST (PresetBarPower, FallbackToPowerParameter)
{
    using Kind = qmtest::PowerOnlyProcessor::Kind;
    // The power parameter may be a boolean, a choice or have an upper-case id. The same
    // expectations hold for the three, since the bar works with the normalised value 0 or 1.
    for (auto kind : { Kind::boolean, Kind::choice, Kind::upperCaseId })
    {
        qmtest::PowerOnlyProcessor processor (kind);
        auto* power = processor.power();
        ASSERT_NE (power, nullptr);
        ASSERT_EQ (PresetBar::findPowerParameter (processor), power);
        // Fatal, because the power parameter is used only when there is no bypass parameter.
        ASSERT_EQ (PresetBar::findBypassParameter (processor), nullptr);

        PresetBar bar (processor, SkeletonEditor::theme(), 2);
        EXPECT_TRUE (bar.getBypassButton().isVisible());
        EXPECT_FALSE (bar.getBypassButton().getToggleState()) << "power on: not lit";

        // Power and bypass are opposites: the toggle takes power from 1 to 0 and lights the
        // button, and the next one takes it back to 1 and puts the light out.
        qmtest::ParameterRecorder recorder (*power);
        bar.toggleBypass();
        EXPECT_EQ (recorder.events.joinIntoString (","), "begin,value 0.00,end");
        EXPECT_FLOAT_EQ (power->getValue(), 0.0f);
        EXPECT_TRUE (bar.getBypassButton().getToggleState()) << "power off shows BYPASS lit";

        bar.toggleBypass();
        EXPECT_FLOAT_EQ (power->getValue(), 1.0f) << "switches power on again";
        EXPECT_FALSE (bar.getBypassButton().getToggleState());
    }
}

TEST (PresetBarPower, NoBypassNoPowerHidesTheButton)
{
    qmtest::PowerOnlyProcessor withoutPower (qmtest::PowerOnlyProcessor::Kind::none);
    qmtest::InertPresetHost notAProcessor;

    // Two ways to have nothing to toggle: a processor with neither parameter, and a host that is
    // no processor. The casts give the braced list a single element type, which the loop needs to
    // deduce it.
    for (qmfx::PresetHost* host : { (qmfx::PresetHost*) &withoutPower, (qmfx::PresetHost*) &notAProcessor })
    {
        PresetBar bar (*host, SkeletonEditor::theme(), 2);
        bar.setBounds (0, 0, 1200, 30);
        EXPECT_FALSE (bar.getBypassButton().isVisible());
        bar.toggleBypass(); // does nothing, and does not crash
        EXPECT_FALSE (bar.getBypassButton().getToggleState());
        // The processor's first parameter must keep its value: the toggle may not fall back on
        // just any parameter.
        EXPECT_FLOAT_EQ (withoutPower.getParameters()[0]->getValue(), 1.0f);
    }
}

TEST (PresetBarTooltip, OneWindowSharedByAllBarsGoesWithTheLast)
{
    qmtest::InertPresetHost host;
    // A weak pointer does not keep the window alive, so it can be declared outside the block and
    // still show that the window has gone.
    std::weak_ptr<juce::TooltipWindow> window;
    {
        PresetBar first (host, SkeletonEditor::theme(), 2);
        PresetBar second (host, SkeletonEditor::theme(), 1);
        // The third owner besides the two bars. The test does without the PresetBarTest fixture,
        // whose bar would add one more.
        const auto a = qmfx::ui::sharedTooltipWindow();
        window = a;
        EXPECT_EQ (a.use_count(), 3) << "both bars and this test hold the one window";
    }
    EXPECT_TRUE (window.expired());
}

TEST (PresetBarButtons, NamesCursorsAndFocus)
{
    qmtest::InertPresetHost host;
    PresetBar bar (host, SkeletonEditor::theme(), 2);

    EXPECT_EQ (bar.getPreviousArrow().getName(), "Previous preset");
    EXPECT_EQ (bar.getNextArrow().getName(), "Next preset");
    EXPECT_EQ (bar.getPreviousArrow().getTooltip(), "");
    EXPECT_EQ (bar.getResetButton().getTooltip(), "Reset window size");
    EXPECT_EQ (bar.getBypassButton().getTooltip(), "Bypass");
    EXPECT_EQ (bar.getNameBox().getTitle(), "Preset");
    // A button that took the keyboard focus on a click would pull it away from the name editor.
    // The casts bring the different button types to one pointer type for the list.
    for (juce::Component* c : { (juce::Component*) &bar.getPreviousArrow(), (juce::Component*) &bar.getNextArrow(),
                                (juce::Component*) &bar.getResetButton(), (juce::Component*) &bar.getBypassButton(),
                                (juce::Component*) &bar.getSaveButton(), (juce::Component*) &bar.getCancelButton() })
    {
        EXPECT_FALSE (c->getWantsKeyboardFocus()) << c->getName();
        EXPECT_FALSE (c->getMouseClickGrabsKeyboardFocus()) << c->getName();
    }
    EXPECT_EQ (bar.getNameEditor().getTextToShowWhenEmpty(), "Preset name");
}
} // namespace
