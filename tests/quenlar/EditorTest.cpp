// The equalizer's editor: size, limits and the kept scale, the stereo and mono layouts, the meters
// and lamps against the engine, power off, and its controls (knob wheel and reset, lit buttons,
// toggles and their hit areas).
#include "effects/quenlar/ui/QuenlarEditor.h"
#include "tests/support/EditorCases.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;
using qmtest::plain;
using qmtest::setPlain;

struct Closing
{
    QuenlarAudioProcessor& p;
    std::unique_ptr<QuenlarEditor> editor;
    ~Closing()
    {
        if (editor != nullptr)
            p.editorBeingDeleted (editor.get());
    }
};

std::unique_ptr<QuenlarEditor> open (QuenlarAudioProcessor& p) { return qmtest::createEditorOf<QuenlarEditor> (p); }

using qmtest::mouseEvent;
using qmtest::wheelBy;

/** Sine blocks at a peak level through the processor. */
void runSine (QuenlarAudioProcessor& p, float peak, int blocks)
{
    juce::AudioBuffer<float> buffer (p.getChannelCount(), 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, peak * std::sin (0.1309f * (float) (b * 512 + i)));
        p.processBlock (buffer, midi);
    }
}

TEST (QuenlarEditor, SizeLimitsAndKeptScale)
{
    const qmtest::EditorSizeLimits sizes { 961, 383, 540, 215, 2160, 860, 1620, 645 };
    qmtest::expectEditorSizeLimitsAndScaleInEachLayout<QuenlarAudioProcessor, QuenlarEditor> ({ Layout::stereo, Layout::mono }, sizes);
}

TEST (QuenlarEditor, StereoAndMonoLayouts)
{
    QuenlarAudioProcessor stereo (Layout::stereo);
    Closing s { stereo, open (stereo) };
    ASSERT_EQ (s.editor->getNumMeters(), 2);
    EXPECT_EQ (s.editor->getMeter (0).getBounds(), juce::Rectangle<int> (813, 72, 92, 84));
    EXPECT_EQ (s.editor->getMeter (1).getBounds(), juce::Rectangle<int> (925, 72, 92, 84));
    EXPECT_EQ (s.editor->getMeter (0).caption, "L");
    EXPECT_EQ (s.editor->getClipLamp().getBounds(), juce::Rectangle<int> (1011, 62, 14, 14));
    EXPECT_EQ (s.editor->getNumKnobs(), 12);
    EXPECT_EQ (s.editor->getNumButtons(), 5);
    EXPECT_EQ (s.editor->getKnob (11).getBounds(), juce::Rectangle<int> (817, 219, 86, 86));
    EXPECT_EQ (s.editor->getButton (3).getBounds(), juce::Rectangle<int> (955, 218, 40, 36));
    EXPECT_EQ (s.editor->getPowerToggle().getBounds(), juce::Rectangle<int> (904, 310, 52, 80));

    QuenlarAudioProcessor mono (Layout::mono);
    Closing m { mono, open (mono) };
    ASSERT_EQ (m.editor->getNumMeters(), 1);
    EXPECT_EQ (m.editor->getMeter (0).getBounds(), juce::Rectangle<int> (815, 48, 200, 130));
    EXPECT_EQ (m.editor->getMeter (0).caption, "");
    EXPECT_EQ (m.editor->getClipLamp().getBounds(), juce::Rectangle<int> (1011, 36, 14, 14));
    EXPECT_EQ (m.editor->getSettings().channelMode, 1);
    EXPECT_EQ (m.editor->getSettings().theme.monoTitle, "QUENLAR EQUALIZER  MONO");
}

// A sine of peak -18 dBFS reads 0 VU; a clipping channel lights the clip lamp while powered; power
// off sends the needles to rest, darkens the faces and the lamps and unlights the buttons.
TEST (QuenlarEditor, MetersLampsAndPower)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        QuenlarAudioProcessor p (layout);
        p.prepareToPlay (48000.0, 512);
        Closing window { p, open (p) };
        auto& editor = *window.editor;
        runSine (p, 0.125892541f, 20);
        editor.update (0.0f, true);
        for (int i = 0; i < editor.getNumMeters(); ++i)
        {
            // Within the ripple of a 10 ms mean on a 1 kHz tone (0.06 dB).
            EXPECT_NEAR (editor.getMeter (i).ballistics.needle, qmfx::ui::vuFraction (0.0f), 5e-3);
        }
        EXPECT_FALSE (editor.getClipLamp().lit);
        EXPECT_TRUE (editor.getPowerLamp().lit);
        EXPECT_EQ (QuenlarEditor::levelToVu (0.0f), -140.0f);

        runSine (p, 1.2f, 4);
        editor.update (0.033f, false);
        EXPECT_TRUE (editor.getClipLamp().lit);

        setPlain (p, "eq_in", 1.0f);
        editor.getPowerToggle().mouseDown (mouseEvent (editor.getPowerToggle(), { 26, 40 }));
        EXPECT_EQ (plain (p, "power"), 0.0f);
        runSine (p, 1.2f, 4);
        for (int k = 0; k < 20; ++k)
            editor.update (0.033f, false);
        EXPECT_FALSE (editor.getClipLamp().lit);
        EXPECT_FALSE (editor.getPowerLamp().lit);
        EXPECT_FALSE (editor.getButton (3).isLit());
        EXPECT_NEAR (editor.getMeter (0).ballistics.needle, 0.0f, 0.02f);
        EXPECT_EQ (editor.getMeter (0).ballistics.lamp, 0.0f);

        // A lit button still toggles with power off, and stays unlit.
        auto& eqIn = editor.getButton (3);
        eqIn.mouseDown (mouseEvent (eqIn, { 20, 18 }));
        EXPECT_TRUE (eqIn.isPressed());
        EXPECT_EQ (plain (p, "eq_in"), 0.0f);
        eqIn.mouseUp (mouseEvent (eqIn, { 20, 18 }));
        EXPECT_FALSE (eqIn.isPressed());
        eqIn.mouseDown (mouseEvent (eqIn, { 20, 18 }));
        EXPECT_EQ (plain (p, "eq_in"), 1.0f);
        EXPECT_FALSE (eqIn.isLit());
    }
}

// A wheel notch moves at least one legal step (1 Hz on the high-pass knob, 10 Hz on the high
// shelf), none at the end of the range; ctrl-click resets and the drag after it does nothing;
// clicks off the skirt fall through.
TEST (QuenlarEditor, KnobWheelResetAndHitArea)
{
    QuenlarAudioProcessor p (Layout::stereo);
    Closing window { p, open (p) };
    auto& editor = *window.editor;
    auto& filter = editor.getKnob (0);
    const juce::Point<float> centre (filter.getWidth() / 2.0f, filter.getHeight() / 2.0f);
    filter.mouseWheelMove (mouseEvent (filter, centre), wheelBy (1.0f));
    EXPECT_GE (plain (p, "filter_freq"), 17.0f);
    filter.mouseWheelMove (mouseEvent (filter, centre), wheelBy (-1.0f));
    filter.mouseWheelMove (mouseEvent (filter, centre), wheelBy (-1.0f));
    EXPECT_EQ (plain (p, "filter_freq"), 16.0f) << "no step below the end";
    EXPECT_TRUE (filter.isHovered());

    auto& highFreq = editor.getKnob (10);
    const float before = plain (p, "high_freq");
    highFreq.mouseWheelMove (mouseEvent (highFreq, centre), wheelBy (1.0f));
    EXPECT_GE (plain (p, "high_freq") - before, 10.0f);
    highFreq.mouseWheelMove (mouseEvent (highFreq, centre, juce::ModifierKeys::shiftModifier), wheelBy (1.0f));
    EXPECT_GT (plain (p, "high_freq"), before + 10.0f);

    auto& gain = editor.getKnob (1);
    setPlain (p, "low_gain", 6.0f);
    gain.mouseDown (mouseEvent (gain, centre, juce::ModifierKeys::ctrlModifier));
    gain.mouseDrag (mouseEvent (gain, centre.translated (0, -80)));
    gain.mouseUp (mouseEvent (gain, centre.translated (0, -80)));
    EXPECT_EQ (plain (p, "low_gain"), 0.0f);
    const auto c = gain.getLocalBounds().getCentre();
    EXPECT_TRUE (gain.hitTest (c.x + 43, c.y));
    EXPECT_FALSE (gain.hitTest (c.x + 45, c.y));
}

TEST (QuenlarEditor, TogglesFlipWithinTheirLever)
{
    QuenlarAudioProcessor p (Layout::stereo);
    Closing window { p, open (p) };
    auto& analog = window.editor->getAnalogToggle();
    EXPECT_TRUE (analog.hitTest (26, 40));
    EXPECT_TRUE (analog.hitTest (11, 13));
    EXPECT_FALSE (analog.hitTest (10, 40));
    EXPECT_FALSE (analog.hitTest (26, 68));
    analog.mouseDown (mouseEvent (analog, { 26, 40 }));
    EXPECT_EQ (plain (p, "analog"), 1.0f);
    analog.mouseDown (mouseEvent (analog, { 26, 40 }));
    EXPECT_EQ (plain (p, "analog"), 0.0f);
}
} // namespace
