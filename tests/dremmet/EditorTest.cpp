// The noise reducer's editor: its size on a fresh config home, limits, kept scale and size reset;
// one frame as a table of meter readings (LED counts, the held peak, the clip mark), the power's
// darkness, the 2 Hz blink from the summed frame time, band pages and the typed entry.
#include "effects/dremmet/DremmetAudioProcessor.h"
#include "effects/dremmet/ParameterTable.h"
#include "effects/dremmet/PresetFiles.h"
#include "effects/dremmet/ui/DremmetEditor.h"
#include "framework/ui/EditorSettings.h"
#include "framework/ui/FrameTick.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/EditorCases.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using Layout = qmfx::ChannelLayout;
using Meters = DremmetEditor::MeterReading;

Meters removed (float db)
{
    Meters m;
    m.removedDb = db;
    return m;
}

Meters outputPeaks (float left, float right)
{
    Meters m;
    m.outputPeak = { left, right };
    return m;
}

void setPlain (DremmetAudioProcessor& p, const juce::String& id, float plain)
{
    auto* parameter = p.getParameters().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** An editor of a build with the processor behind it, closed as a host closes it. */
struct Fixture
{
    explicit Fixture (Layout layout = Layout::stereo) : processor (layout)
    {
        editor = qmtest::createEditorOf<DremmetEditor> (processor);
    }
    ~Fixture() { processor.editorBeingDeleted (editor.get()); }

    DremmetAudioProcessor processor;
    std::unique_ptr<DremmetEditor> editor;
};

TEST (DremmetEditor, SizeLimitsAndScaleKept)
{
    const qmtest::EditorSizeLimits sizes { 1032, 547, 600, 318, 2400, 1272, 1800, 954 };
    qmtest::expectEditorSizeLimitsAndScaleInEachLayout<DremmetAudioProcessor, DremmetEditor> ({ Layout::stereo, Layout::mono }, sizes);
}

TEST (DremmetEditor, SizeResetGivesTheDefaultScaleAndWritesIt)
{
    qmtest::clearConfigHome();
    Fixture f;
    ASSERT_NE (f.editor, nullptr);
    f.editor->setSize (1200, 636);
    EXPECT_NEAR (f.processor.getEditorScale().scale.load(), 1.0f, 1e-4);
    // The preset bar's SIZE RESET button.
    auto* reset = &f.editor->getPresetBar().getResetButton();
    EXPECT_TRUE (reset->isVisible());
    reset->triggerClick();
    ASSERT_TRUE (qmtest::pumpUntil ([&f] { return f.editor->getWidth() == 1032; }));
    EXPECT_EQ (f.editor->getWidth(), 1032);
    EXPECT_EQ (f.editor->getHeight(), 547);
    EXPECT_NEAR (f.processor.getEditorScale().scale.load(), 0.86f, 1e-6);
    EXPECT_NEAR (qmfx::ui::readEditorScale (dremmet::presetStore()), 0.86f, 1e-6);
    qmtest::clearConfigHome();
}

TEST (DremmetEditor, RemovedLevelLightsTheColumnAndHoldsItsPeak)
{
    Fixture f;
    auto& e = *f.editor;
    struct Row
    {
        float db;
        int lit;
    };
    for (const auto& row : { Row { -60.0f, 0 }, Row { -59.9f, 1 }, Row { -4.0f, 14 }, Row { -3.0f, 15 }, Row { 3.0f, 15 } })
    {
        e.applyFrame (10.0f, removed (-200.0f)); // let any earlier level fall away
        e.applyFrame (0.0f, removed (row.db));
        EXPECT_EQ (e.getLedColumn().litCount, row.lit) << row.db << " dB";
    }

    // A peak of -10 dB holds segment 12 while the level falls, until the display background or
    // the column is clicked.
    for (const bool viaColumn : { false, true })
    {
        e.resetMeterHold();
        e.applyFrame (10.0f, removed (-200.0f));
        e.applyFrame (1.0f / 30.0f, removed (-10.0f));
        for (int i = 0; i < 60; ++i)
            e.applyFrame (1.0f / 30.0f, removed (-200.0f));
        EXPECT_EQ (e.getLedColumn().litCount, 0);
        EXPECT_EQ (e.getLedColumn().peakIndex, 12);
        if (viaColumn)
            e.getLedColumn().mouseDown (uitest::eventAt (e.getLedColumn(), { 9, 100 }));
        else
            e.getDisplay().mouseDown (uitest::eventAt (e.getDisplay(), { 300, 20 }));
        e.applyFrame (0.0f, removed (-200.0f));
        EXPECT_EQ (e.getLedColumn().peakIndex, -1) << (viaColumn ? "column" : "display");
    }

    // Levels fall 30 dB per second of frame time; a 1 s stall counts as 0.2 s.
    e.applyFrame (10.0f, removed (-200.0f));
    e.applyFrame (0.0f, removed (-20.0f));
    EXPECT_FLOAT_EQ (qmfx::ui::FrameTick::secondsBetween (5000.0, 4000.0), 0.2f);
    e.update (qmfx::ui::FrameTick::secondsBetween (5000.0, 4000.0), false);
    EXPECT_NEAR (e.getLedLevel(), -26.0f, 1e-4);
}

TEST (DremmetEditor, OutputPeakLatchesTheClipMark)
{
    Fixture f;
    auto& e = *f.editor;
    e.applyFrame (0.0f, outputPeaks (0.9f, 0.5f));
    EXPECT_FALSE (e.isClipMarked());
    EXPECT_NEAR (e.getMeterLevel (0), 20.0f * std::log10 (0.9f), 1e-4);
    e.applyFrame (0.0f, outputPeaks (0.2f, 1.0f));
    EXPECT_TRUE (e.isClipMarked()) << "exactly 0 dBFS on the right";
    for (int i = 0; i < 30; ++i)
        e.applyFrame (1.0f / 30.0f, outputPeaks (0.0f, 0.0f));
    EXPECT_TRUE (e.isClipMarked());
    EXPECT_TRUE (e.getDisplay().clipLit);
    EXPECT_NEAR (e.getMeterLevel (1), -30.0f, 1e-3) << "falls 30 dB in a second";
    e.resetMeterHold();
    e.applyFrame (0.0f, outputPeaks (0.0f, 0.0f));
    EXPECT_FALSE (e.getDisplay().clipLit);
}

TEST (DremmetEditor, PowerOffDarkensEverything)
{
    Fixture f;
    auto& e = *f.editor;
    setPlain (f.processor, "learn", 1.0f);
    setPlain (f.processor, "adaptive", 1.0f);
    setPlain (f.processor, dremmet::bandParamId (2, "on"), 1.0f);
    e.applyFrame (0.0f, removed (-10.0f));
    EXPECT_GT (e.getLedColumn().litCount, 0);
    EXPECT_FLOAT_EQ (e.getPowerLamp().level, 1.0f);
    EXPECT_TRUE (e.getBandButton (1).lit);
    EXPECT_GT (e.getProfileButton (2).litLevel(), 0.0f);

    setPlain (f.processor, "power", 0.0f);
    e.applyFrame (0.0f, removed (-3.0f));
    EXPECT_EQ (e.getLedColumn().litCount, 0);
    EXPECT_EQ (e.getLedColumn().peakIndex, -1);
    EXPECT_FLOAT_EQ (e.getPowerLamp().level, 0.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (e.getProfileButton (i).litLevel(), 0.0f) << i;
    for (int b = 0; b < 5; ++b)
    {
        EXPECT_FALSE (e.getBandButton (b).lit) << b;
        EXPECT_FLOAT_EQ (e.getBandOnButton (b).level, 0.0f) << b;
    }
    EXPECT_FALSE (e.getDisplay().powerOn);
}

TEST (DremmetEditor, BlinkFollowsTheSummedFrameTime)
{
    Fixture f;
    auto& e = *f.editor;
    setPlain (f.processor, "learn", 1.0f);
    setPlain (f.processor, "extract", 1.0f);
    setPlain (f.processor, "adaptive", 1.0f);
    struct Step
    {
        float dt;
        float expected;
    };
    // Elapsed 0.1, 0.3, 0.45, 0.6, 0.8: lit, dim, dim, lit, dim.
    for (const auto& s : { Step { 0.1f, 1.0f }, Step { 0.2f, 0.15f }, Step { 0.15f, 0.15f }, Step { 0.15f, 1.0f }, Step { 0.2f, 0.15f } })
    {
        e.update (s.dt, false);
        EXPECT_FLOAT_EQ (e.getProfileButton (0).level, s.expected) << e.getElapsedSeconds();
        EXPECT_FLOAT_EQ (e.getProfileButton (1).level, s.expected);
        EXPECT_FLOAT_EQ (e.getProfileButton (2).level, 1.0f) << "adaptive glows steadily";
    }
    // A band change runs a frame without time: the phase is kept.
    const double before = e.getElapsedSeconds();
    e.selectBand (3);
    EXPECT_DOUBLE_EQ (e.getElapsedSeconds(), before);
    EXPECT_FLOAT_EQ (e.getProfileButton (0).level, 0.15f);
}

TEST (DremmetEditor, BandPagesAndTheTypedEntry)
{
    Fixture f;
    auto& e = *f.editor;
    struct Row
    {
        int asked, page;
    };
    for (const auto& row : { Row { 7, 4 }, Row { -3, 0 }, Row { 2, 2 } })
    {
        e.selectBand (row.asked);
        EXPECT_EQ (e.getPage(), row.page);
        EXPECT_EQ (e.getDisplay().selectedBand, row.page);
        for (int b = 0; b < 5; ++b)
        {
            EXPECT_EQ (e.getBandKnob (b, 1).isVisible(), b == row.page);
            EXPECT_EQ (e.getBandTypeSelector (b).isVisible(), b == row.page);
            EXPECT_TRUE (e.getBandButton (b).isVisible());
            EXPECT_EQ (e.getBandButton (b).selected, b == row.page);
        }
    }

    // A band key and a picked handle select their page.
    e.getBandButton (4).mouseDown (uitest::eventAt (e.getBandButton (4), { 21, 19 }));
    EXPECT_EQ (e.getPage(), 4);
    e.getDisplay().update (0.0f);
    e.getDisplay().mouseDown (uitest::eventAt (e.getDisplay(), e.getDisplay().handlePosition (1)));
    e.getDisplay().mouseUp (uitest::eventAt (e.getDisplay(), e.getDisplay().handlePosition (1)));
    EXPECT_EQ (e.getPage(), 1);

    // An entry on a band knob closes on a band change; on a main knob it stays.
    e.openEntry (7);
    EXPECT_EQ (e.getEntryTarget(), 7);
    EXPECT_TRUE (e.getValueEntry().isVisible());
    e.selectBand (3);
    EXPECT_EQ (e.getEntryTarget(), -1);
    EXPECT_FALSE (e.getValueEntry().isVisible());
    e.openEntry (1);
    e.selectBand (0);
    EXPECT_EQ (e.getEntryTarget(), 1);
    EXPECT_TRUE (e.getValueEntry().isVisible());
    e.closeEntry();

    // Targets clamp into 0..8; the double-click of a knob opens its own.
    e.openEntry (-4);
    EXPECT_EQ (e.getEntryTarget(), 0);
    e.openEntry (12);
    EXPECT_EQ (e.getEntryTarget(), 8);
    e.getMainKnob (3).mouseDoubleClick (uitest::eventAt (e.getMainKnob (3), { 45, 45 }));
    EXPECT_EQ (e.getEntryTarget(), 3);
    e.getBandKnob (0, 0).mouseDoubleClick (uitest::eventAt (e.getBandKnob (0, 0), { 45, 45 }));
    EXPECT_EQ (e.getEntryTarget(), 6);
    e.closeEntry();
}
} // namespace
