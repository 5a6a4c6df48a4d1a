// The dynamic equalizer's editor pages: showing a page, solos, toggling, the nudges, lighting and
// the typed entry's place.
#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/ui/KolvaneEditor.h"
#include "tests/support/EditorCases.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/Signals.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

namespace
{
using Layout = qmfx::ChannelLayout;
using P = KolvaneAudioProcessor;

// Each test builds its own processor and editor through this. Member order matters: the editor is
// declared after the processor, so it is destroyed first, while the processor it was made from
// still exists.
struct Rig
{
    explicit Rig (Layout layout = Layout::stereo) : processor (layout)
    {
        // Clearing comes before the editor is built, so nothing an earlier test left in the config
        // home can affect its starting state.
        qmtest::clearConfigHome();
        editor = qmtest::createEditorOf<KolvaneEditor> (processor);
    }
    // The processor is told while the editor is still alive; the unique_ptr deletes it only after
    // this body has run.
    ~Rig() { processor.editorBeingDeleted (editor.get()); }
    float plain (const juce::String& id) { return qmtest::plain (processor, id.toRawUTF8()); }
    void set (const juce::String& id, float v) { qmtest::setPlain (processor, id.toRawUTF8(), v); }
    // True when no control of the page is hidden. An empty page would also pass, so a caller that
    // relies on it should check the page's size too.
    bool pageShown (int page)
    {
        for (auto* c : editor->getPage (page))
            if (! c->isVisible())
                return false;
        return true;
    }

    P processor;
    std::unique_ptr<KolvaneEditor> editor;
};

TEST (KolvanePages, LowPassKeyClearsTheSoloAndShowsItsPage)
{
    Rig rig;
    // Pages count from 0 and bands from 1, so selectBand (2) opens band 3. Page keys are numbered
    // differently: 0 is the high-pass (page 6), 1 to 6 are the bands (pages 0 to 5), and 7 is the
    // low-pass (page 7).
    rig.editor->selectBand (2);
    rig.set ("band3_solo", 1.0f);
    rig.editor->getPageKey (2).onClick(); // band 2's key: another page
    EXPECT_EQ (rig.plain ("band3_solo"), 0.0f);
    rig.set ("band2_solo", 1.0f);
    rig.editor->getPageKey (2).onClick(); // the page shown: nothing cleared
    EXPECT_EQ (rig.plain ("band2_solo"), 1.0f);

    // Band 2's solo is still on from the step above, so this press shows that moving to a filter
    // page clears a band's solo as well.
    rig.editor->getPageKey (7).onClick();
    EXPECT_EQ (rig.editor->getSelectedPage(), 7);
    EXPECT_EQ (rig.plain ("band2_solo"), 0.0f);
    EXPECT_TRUE (rig.pageShown (7));
    EXPECT_EQ (rig.editor->getPage (7).size(), 5u) << "slope wheel, mode wheel, frequency knob and window, solo";
    // With the low-pass page fully visible, this also proves that it shares no control with
    // another page.
    for (int page = 0; page < 7; ++page)
        for (auto* c : rig.editor->getPage (page))
            EXPECT_FALSE (c->isVisible());
    EXPECT_EQ (rig.editor->getDisplay().getSelectedHandle(), 7);
}

// The mode wheel is the one control a mono editor lacks. A stereo band page has 2 wheels + 7 knobs
// + 7 windows + 2 levers + 1 solo = 19 controls, so mono has 18; a filter page goes from 5 to 4.
TEST (KolvanePages, ModeWheelsInStereoOnly)
{
    Rig stereo, mono (Layout::mono);
    for (int page = 0; page < 6; ++page)
    {
        EXPECT_EQ (stereo.editor->getPage (page).size(), mono.editor->getPage (page).size() + 1) << page;
        EXPECT_EQ (stereo.editor->getPage (page).size(), 19u) << "two wheels, seven knobs with windows, two levers, solo";
    }
    EXPECT_EQ (mono.editor->getPage (6).size(), 4u);
}

TEST (KolvanePages, DoubleClickOnAKeyTogglesItsPage)
{
    Rig rig;
    // The high-pass starts off and band 4 starts on, so the two double-clicks cover both
    // directions of the toggle.
    rig.editor->getPageKey (0).onDoubleClick();
    EXPECT_EQ (rig.editor->getSelectedPage(), 6);
    EXPECT_EQ (rig.plain ("hpf_on"), 1.0f);
    rig.editor->getPageKey (4).onDoubleClick();
    EXPECT_EQ (rig.plain ("band4_on"), 0.0f);
    // The parameter is read straight after the click, but the key's own flags are read after a
    // frame has run. The page stays selected although its band is now off.
    rig.editor->update (KolvaneEditor::tickSeconds, false);
    EXPECT_FALSE (rig.editor->getPageKey (4).on);
    EXPECT_TRUE (rig.editor->getPageKey (4).selected);
}

TEST (KolvanePages, NudgesMoveAllBandsWithinTheirRanges)
{
    Rig rig;
    // These two start close to the ends of their ranges, so a full step would overshoot: -17.5 dB
    // less 1 dB stops at -18, and 450 ms stops at 500.
    rig.set ("band1_gain", -17.5f);
    rig.set ("band2_attack", 450.0f);
    rig.editor->nudgeAllBands (0, -1);
    EXPECT_FLOAT_EQ (rig.plain ("band1_gain"), -18.0f);
    EXPECT_FLOAT_EQ (rig.plain ("band3_gain"), -1.0f);
    // The first argument picks the field (0 gain, 2 threshold, 3 attack) and the second is a
    // signed number of steps. Attack moves by a ratio: 16 ms becomes 17.95, about 1.12 times. The
    // same ratio takes 450 ms to about 505, hence the stop at 500; adding 1.95 ms would not get
    // there.
    rig.editor->nudgeAllBands (3, 1);
    EXPECT_FLOAT_EQ (rig.plain ("band1_attack"), 17.95f);
    EXPECT_FLOAT_EQ (rig.plain ("band2_attack"), 500.0f);
    // Several steps in one call add up: three steps of 1 dB down from the default of 0 dB.
    rig.editor->nudgeAllBands (2, -3);
    EXPECT_FLOAT_EQ (rig.plain ("band6_threshold"), -3.0f);
}

TEST (KolvanePages, PowerOffDimsKnobsWindowsAndKeys)
{
    Rig rig;
    rig.set ("power", 0.0f);
    // The dimming is checked after a frame, since update is what carries the power state to the
    // controls.
    rig.editor->update (KolvaneEditor::tickSeconds, false);
    for (const auto* knob : rig.editor->getKnobs())
        EXPECT_FLOAT_EQ (knob->lit, 0.35f);
    for (const auto* window : rig.editor->getValueWindows())
        EXPECT_FLOAT_EQ (window->getLit(), 0.35f);
    EXPECT_FLOAT_EQ (rig.editor->getPageKey (3).lit, 0.35f);
    EXPECT_FALSE (rig.editor->getDisplay().powerOn);
}

TEST (KolvanePages, TypedEntryOpensOnTheKnobsWindow)
{
    // Called before addToDesktop, which gives the editor a real native window and so brings in the
    // X server.
    qmtest::tolerateX11Errors();
    Rig rig;
    rig.editor->addToDesktop (0);
    rig.editor->setVisible (true);
    const auto anchor = rig.editor->entryAnchorFor ("band1_q");
    EXPECT_EQ (anchor, juce::Point<float> (383.0f, 601.0f));
    // An id without a knob gives the origin, so a caller cannot tell it from a real anchor at (0,
    // 0).
    EXPECT_EQ (rig.editor->entryAnchorFor ("nothing"), juce::Point<float> ());
    // The knob is looked up by parameter id, so the test does not depend on the order of getKnobs.
    for (auto* knob : rig.editor->getKnobs())
        if (knob->getParameter().getParameterID() == "band1_q")
            knob->onDoubleClick();
    auto& entry = rig.editor->getValueEntry();
    EXPECT_TRUE (entry.isVisible());
    EXPECT_GE (entry.getWidth(), 86);
    EXPECT_GE (entry.getHeight(), 20);
    // The entry is centred on the anchor. Its width and height are only given lower limits above,
    // so it may grow without moving off the knob's window.
    EXPECT_EQ (entry.getBounds().getCentre(), anchor.toInt());
    rig.editor->selectBand (3);
    EXPECT_FALSE (entry.isVisible()) << "a page change closes the entry";
    rig.editor->removeFromDesktop();
}
} // namespace

namespace
{
// 2 ms bursts at -6 dBFS every 100 ms, the editor's frame every 1/30 s: the output meter's
// loudest reading and its held peak are the bursts' level at every host block size (the engine's
// peak is handed over as the largest since the last frame, not only the last block's).
TEST (KolvanePages, OutputMeterReadsShortBurstsAlikeAtEveryBlockSize)
{
    qmtest::tolerateX11Errors();
    const double rate = 48000.0;
    // 48000 / 30 = 1600 samples for each editor frame.
    const int frame = 1600;
    std::vector<float> signal ((size_t) rate, 0.0f);
    // 4800 samples are 100 ms and 96 are 2 ms, which holds two cycles of 1 kHz. The bound keeps
    // each burst whole; the last of the ten starts at 45200.
    for (size_t start = 2000; start + 96 < signal.size(); start += 4800)
        for (size_t i = 0; i < 96; ++i)
            signal[start + i] = 0.5f * (float) std::sin (2.0 * M_PI * 1000.0 * (double) i / rate + 0.3);
    // The level is measured from the samples because the 0.3 rad offset keeps them off the exact
    // crest: the nearest, i = 10, reaches 0.9993 of it.
    const float burstDb = 20.0f * std::log10 ((float) qmtest::peak (signal));
    for (const int block : { 32, 64, 512, 4096 })
    {
        SCOPED_TRACE (block);
        Rig rig;
        rig.processor.prepareToPlay (rate, block);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        float loudest = -200.0f;
        int nextFrame = frame;
        for (int start = 0; start < (int) signal.size(); start += block)
        {
            // The last block may be short: with 4096, eleven full blocks leave 2944 samples.
            const int n = juce::jmin (block, (int) signal.size() - start);
            // The final argument avoids reallocation, so the short last block reuses the memory.
            // Old contents need not be kept, as both channels are refilled before processing.
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, signal.data() + start, n);
            rig.processor.processBlock (buffer, midi);
            // Frames run on the signal's clock, not once per block. A block of 32 needs 50 calls
            // to reach a frame, while a block of 4096 passes two or three frames at once; all
            // sizes end with 30 updates.
            for (; start + n >= nextFrame; nextFrame += frame)
            {
                rig.editor->update (KolvaneEditor::tickSeconds, false);
                // The reading is taken at every frame because the meter falls between bursts, so
                // its final value alone would not show the loudest one.
                loudest = juce::jmax (loudest, rig.editor->getOutputMeter().getLeft());
            }
        }
        EXPECT_NEAR (loudest, burstDb, 0.3f);
        EXPECT_NEAR (rig.editor->getOutputMeter().getPeak(), burstDb, 0.3f);
    }
}

TEST (KolvanePages, RockersNudgeAndMetersFollowTheEngine)
{
    Rig rig;
    auto& attack = rig.editor->getRocker (3);
    attack.setBounds (0, 0, 47, 70);
    juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 20, 10 }, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0,
                            0, 0, &attack, &attack, juce::Time::getCurrentTime(), { 20, 10 }, juce::Time::getCurrentTime(), 1, false);
    // Rocker 3 is the attack field, as in nudgeAllBands. A press at y = 10 of 70 lies in the upper
    // half and raises the value by one step, here seen on band 5.
    attack.mouseDown (press);
    attack.mouseUp (press);
    EXPECT_FLOAT_EQ (rig.plain ("band5_attack"), 17.95f);

    // The meter falls 1.5 dB per tick below a peak and keeps the peak until clicked.
    rig.processor.getEngine().outputPeak.raise (1.0f);
    rig.editor->update (KolvaneEditor::tickSeconds, false);
    // The first update has already taken the 1.0, so the next two see silence and the level falls
    // from 0 to -1.5 and then -3 dB.
    rig.processor.getEngine().outputPeak.raise (0.0f);
    rig.editor->update (KolvaneEditor::tickSeconds, false);
    rig.editor->update (KolvaneEditor::tickSeconds, false);
    auto& meter = rig.editor->getOutputMeter();
    EXPECT_FLOAT_EQ (meter.getLeft(), -3.0f);
    EXPECT_FLOAT_EQ (meter.getPeak(), 0.0f);
    // After the click the held peak starts again from the engine's new reading, -120 dB for
    // silence, and not from the bar, which stood at -3 dB.
    meter.onClick();
    rig.editor->update (KolvaneEditor::tickSeconds, false);
    EXPECT_FLOAT_EQ (meter.getPeak(), -120.0f);

    // The ring shows the selected band; it hides for a filter page; the faceplate follows.
    EXPECT_TRUE (rig.editor->getLampRing().isVisible());
    // 6 is the high-pass page, the first index after the six bands.
    rig.editor->selectBand (6);
    EXPECT_FALSE (rig.editor->getLampRing().isVisible());
    EXPECT_EQ (rig.editor->getFaceplate().selectedBand, 6);
    rig.set ("power", 0.0f);
    rig.editor->update (KolvaneEditor::tickSeconds, false);
    EXPECT_EQ (rig.editor->getPowerLamp().level, 0.0f);
}
} // namespace

namespace
{
TEST (KolvanePages, TheEditorsLookAndFeelHasTheLargerType)
{
    Rig rig;
    // Addresses are compared: the editor must use this very object, not merely one of the same
    // type.
    EXPECT_EQ (&rig.editor->getLookAndFeel(), &rig.editor->getKolvaneLookAndFeel());
    juce::TextButton button ("SAVE");
    // JUCE's stock look would give a 28 px high button text well below 24, so this fails if the
    // override is lost.
    EXPECT_FLOAT_EQ (rig.editor->getKolvaneLookAndFeel().getTextButtonFont (button, 28).getHeight(), 24.0f);
    EXPECT_FLOAT_EQ (rig.editor->getKolvaneLookAndFeel().getPopupMenuFont().getHeight(), 24.0f);
    EXPECT_NEAR (rig.editor->getKolvaneLookAndFeel().getPopupMenuFont().getExtraKerningFactor(), 0.02f, 1e-6);
}
} // namespace

namespace
{
// The left side is a fixed chain: arrows at 10 to 42 and 44 to 76, the name box at 84 to 564, then
// the buttons from 572, 8 px further on.
TEST (KolvanePresetBar, FixedLayoutWholeTitleAndTheSizeReset)
{
    Rig rig;
    auto& bar = rig.editor->getPresetBar();
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 1400, 32));
    EXPECT_EQ (bar.getPreviousArrow().getBounds(), juce::Rectangle<int> (10, 3, 32, 26));
    EXPECT_EQ (bar.getNextArrow().getBounds(), juce::Rectangle<int> (44, 3, 32, 26));
    EXPECT_EQ (bar.getNameBox().getBounds(), juce::Rectangle<int> (84, 2, 480, 28));
    EXPECT_EQ (bar.getResetButton().getX(), 572);
    EXPECT_TRUE (bar.getResetButton().isVisible());
    // Only the gap is fixed here, so the reset button's width can change without breaking the
    // check.
    EXPECT_EQ (bar.getBypassButton().getX(), bar.getResetButton().getRight() + 8);
    EXPECT_EQ (bar.getTitleText(), "KOLVANE DYNAMIC EQUALIZER  STEREO");
    EXPECT_TRUE (bar.isVisible());
    EXPECT_FLOAT_EQ (bar.getNameEditor().getFont().getHeight(), 24.0f);

    // The title stays whole while a name is typed; SAVE and CANCEL take the buttons' places.
    bar.beginNameEdit();
    // The fitted title equals the full title, so the wider SAVE and CANCEL pair, which ends at
    // 770, does not force it to be shortened.
    EXPECT_EQ (bar.getFittedTitle(), "KOLVANE DYNAMIC EQUALIZER  STEREO");
    EXPECT_FALSE (bar.getResetButton().isVisible());
    EXPECT_EQ (bar.getSaveButton().getBounds(), juce::Rectangle<int> (572, 2, 84, 28));
    EXPECT_EQ (bar.getCancelButton().getBounds(), juce::Rectangle<int> (662, 2, 108, 28));
    bar.endNameEdit();
    EXPECT_TRUE (bar.getResetButton().isVisible());

    // Without a size reset, BYPASS moves to 8 px after the name box.
    KolvaneAudioProcessor other (Layout::mono);
    // A bar built on its own, outside an editor, with no size reset; this one uses a mono
    // processor, which changes the title's last word.
    kolvane::ui::PresetBar plain (other, KolvaneEditor::theme(), 1, kolvane::ui::presetBarStyle());
    plain.setBounds (0, 0, 1400, 32);
    EXPECT_FALSE (plain.getResetButton().isVisible());
    EXPECT_EQ (plain.getBypassButton().getX(), 84 + 480 + 8);
    EXPECT_EQ (plain.getTitleText(), "KOLVANE DYNAMIC EQUALIZER  MONO");

    // The bar's SIZE RESET is the sizer's.
    rig.editor->setSize (1400, 780);
    // The callback is called directly, after the editor was given another size, so the width of
    // 966 can only come from the reset.
    bar.onSizeReset();
    EXPECT_EQ (rig.editor->getWidth(), 966);
}
} // namespace
