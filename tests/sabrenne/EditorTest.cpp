// The flanger's editor and widgets: size and scale per build, the widgets each build has, the
// meter update maths, the readout and eye geometry, knob gestures and caches, the synced unit.
#include "effects/sabrenne/ui/SabrenneEditor.h"
#include "tests/support/EditorCases.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;
using namespace sabrenne::ui;

std::unique_ptr<SabrenneEditor> open (SabrenneAudioProcessor& p)
{
    return std::unique_ptr<SabrenneEditor> (dynamic_cast<SabrenneEditor*> (p.createEditor()));
}

void setPlain (SabrenneAudioProcessor& p, const char* id, float v)
{
    auto* parameter = p.getParameters().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
}

float plain (SabrenneAudioProcessor& p, const char* id) { return p.getParameters().getRawParameterValue (id)->load(); }

juce::MouseEvent event (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0, &c, &c,
                             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

struct Closing
{
    SabrenneAudioProcessor& p;
    std::unique_ptr<SabrenneEditor>& editor;
    ~Closing()
    {
        p.editorBeingDeleted (editor.get());
        editor.reset();
    }
};

TEST (SabrenneEditor, SizeLimitsAndScalePerBuild)
{
    const qmtest::EditorSizeLimits sizes { 994, 423, 540, 230, 2160, 920, 1620, 690 };
    qmtest::expectEditorSizeLimitsAndScaleInEachLayout<SabrenneAudioProcessor, SabrenneEditor> ({ Layout::stereo, Layout::monoToStereo, Layout::mono }, sizes);
}

TEST (SabrenneEditor, WidgetsOfEachBuild)
{
    struct Row
    {
        Layout layout;
        int knobs, channels;
        const char* title;
    };
    for (const auto& row : { Row { Layout::stereo, 8, 2, "SABRENNE FLANGER  STEREO" }, Row { Layout::monoToStereo, 8, 2, "SABRENNE FLANGER  MONO-STEREO" },
                             Row { Layout::mono, 7, 1, "SABRENNE FLANGER  MONO" } })
    {
        SabrenneAudioProcessor p (row.layout);
        auto editor = open (p);
        const Closing closing { p, editor };
        EXPECT_EQ (editor->knobCount(), row.knobs);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (editor->getKnob (i) != nullptr, i < row.knobs) << i;
        EXPECT_EQ (editor->getSwitches().size(), 9u);
        EXPECT_EQ (editor->getEyeWindow().eyeCount, row.channels);
        EXPECT_EQ (editor->getClipLamp (1) != nullptr, row.channels == 2);
        EXPECT_EQ (editor->getBarEye (1).isVisible(), row.channels == 2);
        EXPECT_EQ (editor->getFaceplate().channelCount, row.channels);
        const auto theme = SabrenneEditor::theme (p.getNumInputs());
        EXPECT_EQ (row.channels == 1 ? theme.monoTitle : theme.stereoTitle, row.title);
        if (row.channels == 1)
        {
            EXPECT_EQ (editor->getBarEye (0).getBounds(), juce::Rectangle<int> (932, 259, 72, 12));
            EXPECT_EQ (editor->getNixie (0).getBounds(), juce::Rectangle<int> (947, 302, 48, 28));
            editor->openEntry (9);
            EXPECT_EQ (editor->getEntryKnob(), 6);
        }
        else
        {
            EXPECT_EQ (editor->getBarEye (1).getBounds(), juce::Rectangle<int> (932, 268, 72, 12));
            EXPECT_EQ (editor->getNixie (1).getBounds(), juce::Rectangle<int> (973, 302, 48, 28));
            editor->openEntry (9);
            EXPECT_EQ (editor->getEntryKnob(), 7);
        }
        editor->openEntry (-3);
        EXPECT_EQ (editor->getEntryKnob(), 0);
        EXPECT_EQ (editor->getKnob (4)->getBounds(), juce::Rectangle<int> (461, 103, 110, 110));
    }
}

/** Feeds one block whose peak is `peak` on both channels, then one editor update. */
void feed (SabrenneAudioProcessor& p, SabrenneEditor& editor, float peak, float seconds)
{
    for (int c = 0; c < 2; ++c)
        p.getEngine().meters.peak[(size_t) c].store (peak);
    editor.update (seconds, false);
}

TEST (SabrenneEditor, LevelsPeaksAndClipLatch)
{
    SabrenneAudioProcessor p (Layout::stereo);
    auto editor = open (p);
    const Closing closing { p, editor };
    EXPECT_FALSE (editor->getNixie (0).shown); // no signal yet: two dashes

    feed (p, *editor, 0.5f, 0.033f);
    EXPECT_NEAR (editor->getLevelDb (0), -6.0206f, 1e-3);
    EXPECT_NEAR (editor->getBarEye (0).value, (-6.0206f + 48.0f) / 48.0f, 1e-4);
    EXPECT_TRUE (editor->getNixie (0).shown);
    EXPECT_FLOAT_EQ (editor->getNixie (0).reading, -6.0f);

    // Falls at 24 dB/s, at most 4.8 dB a tick; the held peak stays.
    feed (p, *editor, 0.0f, 0.1f);
    EXPECT_NEAR (editor->getLevelDb (0), -6.0206f - 2.4f, 1e-3);
    feed (p, *editor, 0.0f, 0.2f);
    EXPECT_NEAR (editor->getLevelDb (0), -6.0206f - 7.2f, 1e-3);
    EXPECT_NEAR (editor->getPeakDb (0), -6.0206f, 1e-3);

    // Full scale latches the clip lamp; it lights only while powered, but survives power off.
    feed (p, *editor, 1.0f, 0.033f);
    EXPECT_TRUE (editor->isClipLatched (0));
    EXPECT_EQ (editor->getClipLamp (0)->level, 1.0f);
    setPlain (p, "power", 0.0f);
    feed (p, *editor, 0.0f, 0.033f);
    EXPECT_EQ (editor->getClipLamp (0)->level, 0.0f);
    EXPECT_FALSE (editor->getEyeWindow().lit);
    EXPECT_FALSE (editor->getNixie (1).lit);
    EXPECT_EQ (editor->getPowerLamp().level, 0.0f);
    setPlain (p, "power", 1.0f);
    feed (p, *editor, 0.0f, 0.033f);
    EXPECT_EQ (editor->getClipLamp (0)->level, 1.0f);

    // A click on any bar eye, readout or clip lamp resets both channels' peaks and latches.
    std::vector<juce::Component*> clickables { &editor->getBarEye (1), &editor->getNixie (0), editor->getClipLamp (1) };
    for (auto* target : clickables)
    {
        feed (p, *editor, 1.2f, 0.033f);
        ASSERT_TRUE (editor->isClipLatched (1));
        target->mouseDown (event (*target, { 2, 2 }));
        EXPECT_FALSE (editor->isClipLatched (0));
        EXPECT_FALSE (editor->isClipLatched (1));
        EXPECT_EQ (editor->getPeakDb (0), -150.0f);
        editor->update (0.0f, false);
        EXPECT_FALSE (editor->getNixie (0).shown);
    }
    bool selfClicks = true, childClicks = true;
    editor->getPowerLamp().getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);

    // Silence falls to the floor.
    for (int i = 0; i < 40; ++i)
        feed (p, *editor, 0.0f, 0.2f);
    EXPECT_EQ (editor->getLevelDb (0), -160.0f);
    EXPECT_EQ (editor->getBarEye (0).value, 0.0f);
}

/** The faceplate's colour at a point, rendered at scale 1. */
juce::Colour faceplatePixel (int channels, int x, int y)
{
    Faceplate faceplate (channels);
    faceplate.setBounds (0, 0, 1080, 430);
    juce::Image image (juce::Image::ARGB, 1080, 430, true);
    juce::Graphics g (image);
    faceplate.render (g, 1.0f);
    return image.getPixelAt (x, y);
}

TEST (SabrenneEditor, FaceplateShowsThePlugAndTheWellsOfEachBuild)
{
    const auto rose = [] (juce::Colour c) { return c.getRed() > c.getGreen() + 25 && c.getRed() > 180; };
    const auto dark = [] (juce::Colour c) { return c.getBrightness() < 0.25f; };
    const auto grey = [] (juce::Colour c) { return std::abs ((int) c.getRed() - (int) c.getBlue()) < 12 && c.getBrightness() > 0.45f; };
    // The blank chrome plug where the stereo knob would be; the stereo scale's centre is bare panel.
    EXPECT_TRUE (grey (faceplatePixel (1, 810, 352)));
    EXPECT_TRUE (rose (faceplatePixel (2, 810, 352)));
    // One bar-eye well across y 265 in the mono build; two rows, 256 and 274, with panel between.
    EXPECT_TRUE (dark (faceplatePixel (1, 968, 265)));
    EXPECT_FALSE (dark (faceplatePixel (2, 968, 265)));
    EXPECT_TRUE (dark (faceplatePixel (2, 968, 256)));
    EXPECT_TRUE (dark (faceplatePixel (2, 968, 274)));
    // The readout well: one 56 px wide in mono, one 108 px wide around both readouts in stereo.
    EXPECT_TRUE (dark (faceplatePixel (1, 971, 316)));
    EXPECT_TRUE (rose (faceplatePixel (1, 925, 316)));
    EXPECT_TRUE (dark (faceplatePixel (2, 925, 316)));
}

TEST (SabrenneEditor, NixieCharactersAndEyeWedges)
{
    struct Row
    {
        float reading;
        std::array<const char*, 4> tubes;
    };
    for (const auto& row : { Row { -3.2f, { "-", " ", "3", "2" } }, Row { -12.5f, { "-", "1", "2", "5" } }, Row { 0.0f, { "+", " ", "0", "0" } },
                             Row { 140.0f, { "+", "9", "9", "9" } } })
    {
        const auto chars = NixieGroup::characters (NixieGroup::roundedReading (row.reading), true);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (chars[i], row.tubes[i]) << row.reading;
    }
    const auto dashes = NixieGroup::characters (0.0f, false);
    EXPECT_EQ (dashes[2], "-");
    EXPECT_EQ (dashes[0], " ");

    const float degrees = 180.0f / juce::MathConstants<float>::pi;
    EXPECT_NEAR (2.0f * EyeWindow::wedgeHalfAngle (0.0f) * degrees, 84.0f, 1e-4);
    EXPECT_NEAR (2.0f * EyeWindow::wedgeHalfAngle (1.0f) * degrees, 8.0f, 1e-4);
    EXPECT_NEAR (2.0f * EyeWindow::wedgeHalfAngle (0.5f) * degrees, 46.0f, 1e-4);
    EXPECT_NEAR (BarEye::litLength (66.0f, 4.4f, 0.02f), 4.4f, 1e-6);
    EXPECT_EQ (BarEye::litLength (66.0f, 4.4f, 0.0f), 0.0f);

    EyeWindow eyes (2);
    eyes.mouseDoubleClick (event (eyes, { 10, 10 }));
    EXPECT_FALSE (eyes.eyesOn);
    eyes.mouseDoubleClick (event (eyes, { 10, 10 }));
    EXPECT_TRUE (eyes.eyesOn);
}

TEST (SabrenneEditor, KnobGesturesWheelHitAndCache)
{
    SabrenneAudioProcessor p (Layout::stereo);
    auto editor = open (p);
    const Closing closing { p, editor };
    auto& mix = *editor->getKnob (0); // 64 px, bounds 108 x 108

    setPlain (p, "mix", 0.0f);
    mix.mouseDown (event (mix, { 54, 200 }));
    for (int k = 1; k <= 4; ++k)
        mix.mouseDrag (event (mix, { 54, 200.0f - 100.0f * (float) k }));
    mix.mouseUp (event (mix, { 54, -200 }));
    EXPECT_FLOAT_EQ (plain (p, "mix"), 100.0f);

    setPlain (p, "mix", 0.0f);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    mix.mouseDown (event (mix, { 54, 300 }, shift));
    mix.mouseDrag (event (mix, { 54, 0 }, shift));
    mix.mouseUp (event (mix, { 54, 0 }, shift));
    EXPECT_FLOAT_EQ (plain (p, "mix"), 15.0f);

    // Ctrl-click resets at once; the drag after it changes nothing.
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    mix.mouseDown (event (mix, { 54, 54 }, ctrl));
    EXPECT_FLOAT_EQ (plain (p, "mix"), 50.0f);
    mix.mouseDrag (event (mix, { 54, 0 }, ctrl));
    mix.mouseUp (event (mix, { 54, 0 }, ctrl));
    EXPECT_FLOAT_EQ (plain (p, "mix"), 50.0f);

    // The wheel moves 0.00625 of the range a notch, snapped (1.125 degrees of the stereo knob's
    // 180 snap to 1); a reversed wheel turns the other way; a fifth of that with shift.
    auto& stereo = *editor->getKnob (7);
    juce::MouseWheelDetails w {};
    w.deltaY = 1.0f;
    for (int i = 0; i < 16; ++i)
        stereo.mouseWheelMove (event (stereo, { 50, 50 }), w);
    EXPECT_FLOAT_EQ (plain (p, "stereo"), 16.0f);
    EXPECT_TRUE (stereo.isHovered());
    w.isReversed = true;
    stereo.mouseWheelMove (event (stereo, { 50, 50 }), w);
    EXPECT_FLOAT_EQ (plain (p, "stereo"), 15.0f);
    w.isReversed = false;
    w.deltaY = 0.0f;
    w.deltaX = -1.0f; // a sideways wheel counts when there is no vertical movement
    stereo.mouseWheelMove (event (stereo, { 50, 50 }), w);
    EXPECT_FLOAT_EQ (plain (p, "stereo"), 14.0f);
    auto& depth = *editor->getKnob (5);
    setPlain (p, "depth", 0.0f);
    depth.mouseWheelMove (event (depth, { 55, 55 }, juce::ModifierKeys::shiftModifier), { 0.0f, 1.0f, false, false, false });
    EXPECT_FLOAT_EQ (plain (p, "depth"), 1.0f); // 0.125 % is finer than the 1 % step: the next one

    // Double-click opens the entry, not with ctrl held.
    mix.mouseDoubleClick (event (mix, { 54, 54 }, ctrl));
    EXPECT_FALSE (editor->getValueEntry().isVisible());
    mix.mouseDoubleClick (event (mix, { 54, 54 }));
    EXPECT_EQ (editor->getEntryKnob(), 0);

    EXPECT_TRUE (mix.hitTest (54, 54 - 33));
    EXPECT_FALSE (mix.hitTest (54, 54 - 35));
    EXPECT_FALSE (mix.hitTest (2, 2));

    // The face is cached per display scale: 1.005 reuses it, 1.02 renders again, 0.1 at 0.25.
    for (const auto& [scale, expected] : { std::pair<float, float> { 1.0f, 1.0f }, { 1.005f, 1.0f }, { 1.02f, 1.02f }, { 0.1f, 0.25f } })
    {
        juce::Image image (juce::Image::ARGB, 200, 200, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        mix.paint (g);
        EXPECT_NEAR (mix.getCache().getImageScale(), expected, 1e-6) << scale;
    }

    // Hold button: the corner is not the button.
    auto& hold = editor->getHoldButton();
    EXPECT_FALSE (hold.hitTest (1, 1));
    hold.mouseDown (event (hold, { 30, 30 }));
    EXPECT_FLOAT_EQ (plain (p, "hold"), 1.0f);
    // Switches toggle on a click anywhere; a value of exactly 0.5 counts as off.
    auto& filterType = *editor->getSwitches()[3];
    EXPECT_EQ (filterType.offText, "HP");
    filterType.mouseDown (event (filterType, { 1, 50 }));
    EXPECT_FLOAT_EQ (plain (p, "filter_type"), 1.0f);
}

TEST (SabrenneEditor, RateUnitFollowsSync)
{
    SabrenneAudioProcessor p (Layout::mono);
    auto editor = open (p);
    const Closing closing { p, editor };
    auto& rate = *editor->getKnob (4);
    ASSERT_NE (rate.unitText, nullptr);
    EXPECT_EQ (rate.unitText(), "Hz");
    setPlain (p, "sync", 1.0f);
    EXPECT_EQ (rate.unitText(), "/BEAT");
    EXPECT_EQ (p.getParameters().getParameter ("rate")->getCurrentValueAsText(), "0.20 /beat");
    editor->update (0.033f, false);
}
} // namespace
