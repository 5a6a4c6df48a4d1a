/*
 * Builds the compressor's editor, places its controls over the faceplate and keeps them in step
 * with the processor. The constructor creates the controls for one or two channels, and
 * updateLayout() then positions or hides whatever depends on the view. tick() carries readings
 * from the processor to the meters and lamps. The collapsed flag exists twice, in the processor
 * and as a local copy that drives the layout, and tick() brings the copy back in line.
 */
#include "effects/umbrel/ui/UmbrelEditor.h"

#include "effects/umbrel/Parameters.h"
#include "effects/umbrel/PresetFiles.h"
#include "framework/PlainValues.h"
#include "framework/ui/Placement.h"

#include <cmath>

namespace
{
constexpr float rowY[2] = { 150.0f, 326.0f };
// Lamps move a share elapsed / 40 ms of the way per tick.
constexpr float lampRateSeconds = 0.04f;

float bottomRow (int channelCount) { return channelCount == 1 ? 330.0f : 460.0f; }
float leverX (int channelCount) { return channelCount == 1 ? 860.0f : 325.0f; }

// Rounds outwards so no fraction is cut off: 89.5 to 170.5 becomes 89 to 171, 82 wide.
juce::Rectangle<int> enclosing (float x, float y, float w, float h) { return juce::Rectangle<float> (x, y, w, h).getSmallestIntegerContainer(); }
} // namespace

// Runs within the base-class initialiser, before this class's members exist, so it takes the
// channel count and view from the processor passed in.
qmfx::ui::ShellSettings UmbrelEditor::shellSettings (const UmbrelAudioProcessor& p)
{
    const qmfx::ui::BarTheme theme { juce::Colour (0xffeadfc8), juce::Colour (0xffffb22e), juce::Colour (0xffffe2a0),
                                     "UMBREL VCA COMPRESSOR  MONO", "UMBREL VCA COMPRESSOR  STEREO" };
    return { theme,           juce::Colour (0xff1c1511), juce::Colour (0xffffe2a0), designWidth, designHeight (p.getChannelMode(), p.collapsed.load()),
             barHeight,       &umbrel::presetStore(),     p.getChannelMode() };
}

int UmbrelEditor::designHeight (int channelCount, bool isCollapsed) noexcept
{
    if (isCollapsed)
        return 315;
    return channelCount == 1 ? 430 : 560;
}

// Entries are null for a channel that was not built, such as the second one in mono; callers test
// them or check channelCount first.
std::array<umbrel::ui::UmbrelKnob*, 5> UmbrelEditor::ChannelControls::knobs() const
{
    return { thresholdKnob.get(), compressionKnob.get(), outputKnob.get(), inputKnob.get(), mixKnob.get() };
}

std::array<juce::Component*, 8> UmbrelEditor::ChannelControls::all() const
{
    return { thresholdKnob.get(), compressionKnob.get(), outputKnob.get(), inputKnob.get(), mixKnob.get(),
             scFilter.get(),      belowLamp.get(),       aboveLamp.get() };
}

UmbrelEditor::UmbrelEditor (UmbrelAudioProcessor& p)
    : EditorShell (p, shellSettings (p)),
      processor (p),
      channelCount (p.getChannelMode()),
      faceplate (p.getChannelMode())
{
    setFaceplate (faceplate);

    for (int c = 0; c < channelCount; ++c)
        buildChannel (c);

    for (int i = 0; i < channelCount; ++i)
    {
        // The meters, the calibration trim and the meter buttons get no bounds here, since
        // updateLayout() places them by view; it sets the bubble anchors of the trim and buttons
        // too.
        meters[(size_t) i] = std::make_unique<umbrel::ui::VuMeter> (channelCount == 1 ? "" : (i == 0 ? "L / M" : "R / S"));
        meters[(size_t) i]->onClick = [this] { requestClipReset(); };
        stage.addAndMakeVisible (*meters[(size_t) i]);
    }

    meterCal = std::make_unique<umbrel::ui::ScrewTrim> (parameter (umbrel::ids::vuHeadroom), bubble, juce::Point<float>());
    stage.addAndMakeVisible (*meterCal);
    const char* meterCaptions[] = { "IN", "GR", "OUT" };
    for (int i = 0; i < 3; ++i)
    {
        meterButtons[(size_t) i] = std::make_unique<umbrel::ui::LitButton> (parameter (umbrel::ids::meter), bubble, juce::Point<float>(), i, meterCaptions[i]);
        stage.addAndMakeVisible (*meterButtons[(size_t) i]);
    }

    const float b = bottomRow (channelCount);
    noiseKnob = std::make_unique<umbrel::ui::UmbrelKnob> (parameter (umbrel::ids::noise), bubble, juce::Point<float> (130.0f, b), 50.0f, 0.01f);
    stage.addAndMakeVisible (*noiseKnob);
    noiseKnob->setBounds (enclosing (89.5f, b - 40.5f, 81.0f, 81.0f));

    collapseButton.onClick = [this] { toggleCollapsed(); };
    stage.addAndMakeVisible (collapseButton);

    if (channelCount == 2)
    {
        const char* modeCaptions[] = { "STEREO", "DUO", "MS" };
        for (int i = 0; i < 3; ++i)
        {
            const float x = 610.0f + 50.0f * (float) i;
            auto& button = stereoModeButtons[(size_t) i];
            button = std::make_unique<umbrel::ui::LitButton> (parameter (umbrel::ids::stereoMode), bubble, juce::Point<float> (x, b - 22.0f), i, modeCaptions[i]);
            stage.addAndMakeVisible (*button);
            button->setBounds (enclosing (x - 23.0f, b - 10.0f, 46.0f, 20.0f));
        }
        const char* monitorCaptions[] = { "LEFT", "MONO", "STEREO", "RIGHT" };
        for (int i = 0; i < 4; ++i)
        {
            const float x = 755.0f + 45.0f * (float) i;
            auto& button = monitorButtons[(size_t) i];
            button = std::make_unique<umbrel::ui::LitButton> (parameter (umbrel::ids::monitor), bubble, juce::Point<float> (x, b - 22.0f), i, monitorCaptions[i]);
            stage.addAndMakeVisible (*button);
            button->setBounds (enclosing (x - 21.5f, b - 10.0f, 43.0f, 20.0f));
        }
    }

    const float lx = leverX (channelCount);
    powerLever = std::make_unique<umbrel::ui::LeverSwitch> (parameter (umbrel::ids::power), bubble, juce::Point<float> (lx, b - 50.0f));
    powerLever->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    stage.addAndMakeVisible (*powerLever);
    powerLever->setBounds (enclosing (lx - 32.0f, b - 46.0f, 64.0f, 92.0f));
    stage.addAndMakeVisible (powerLamp);
    qmfx::ui::setBoundsCentred (powerLamp, lx + 34.0f, b + 2.0f, 44.0f, 44.0f);

    valueEntry.applyStyle (juce::Colour (0xff0b0c0d), juce::Colour (0xfff2ead8), juce::Colour (0xffffb238), 13.0f);
    // Runs after the knobs exist, because each one is given a pointer to the single shared entry
    // field. The null test covers the second channel in mono.
    for (const auto& channel : channels)
        for (auto* knob : channel.knobs())
            if (knob != nullptr)
                knob->entry = &valueEntry;
    noiseKnob->entry = &valueEntry;
    meterCal->entry = &valueEntry;

    // updateLayout() reads the local flag, so it is taken from the processor first; the editor
    // then opens in the stored view.
    collapsed = processor.collapsed.load();
    updateLayout();
    openShell();
}

UmbrelEditor::~UmbrelEditor() = default;

juce::RangedAudioParameter& UmbrelEditor::parameter (const juce::String& id) { return processor.parameterById (id); }

std::unique_ptr<umbrel::ui::UmbrelKnob> UmbrelEditor::makeKnob (int channel, const char* id, float x, float diameter, float wheelStep, int index)
{
    const float y = rowY[channel];
    auto knob = std::make_unique<umbrel::ui::UmbrelKnob> (parameter (id), bubble, juce::Point<float> (x, y), diameter, wheelStep);
    // Right-channel edits pass through the processor, and index tells it which of the five knobs
    // moved.
    if (channel == 1)
        knob->interceptor = [this, index] (float v) { return processor.linkedRightEdit (index, v); };
    stage.addAndMakeVisible (*knob);
    const float side = diameter * 1.3f + 16.0f;
    qmfx::ui::setBoundsCentred (*knob, x, y, side, side);
    return knob;
}

void UmbrelEditor::buildChannel (int c)
{
    // The order of the ids is a contract: 0 to 4 are threshold, compression, output, input and
    // mix, and 5 is the filter switch. The index given to makeKnob() must equal the id's position.
    const auto& id = umbrel::channelIds (c == 1);
    auto& ch = channels[(size_t) c];
    const float y = rowY[c];
    ch.thresholdKnob = makeKnob (c, id[0], 130.0f, 100.0f, 0.01f, 0);
    ch.compressionKnob = makeKnob (c, id[1], 280.0f, 100.0f, 0.01f, 1);
    ch.outputKnob = makeKnob (c, id[2], 430.0f, 100.0f, 0.0125f, 2);
    ch.inputKnob = makeKnob (c, id[3], 560.0f, 60.0f, 0.0125f, 3);
    ch.mixKnob = makeKnob (c, id[4], 650.0f, 60.0f, 0.01f, 4);
    ch.scFilter = std::make_unique<umbrel::ui::SlideSwitch> (parameter (id[5]), bubble, juce::Point<float> (730.0f, y - 36.0f));
    stage.addAndMakeVisible (*ch.scFilter);
    ch.scFilter->setBounds (enclosing (704.0f, y - 11.0f, 52.0f, 22.0f));
    ch.belowLamp = std::make_unique<umbrel::ui::JewelLamp> (juce::Colour (0xffffb22e), 36.0f);
    ch.aboveLamp = std::make_unique<umbrel::ui::JewelLamp> (juce::Colour (0xffff3b26), 36.0f);
    stage.addAndMakeVisible (*ch.belowLamp);
    stage.addAndMakeVisible (*ch.aboveLamp);
    using umbrel::ui::Faceplate;
    // The side is three times the lamp's 36, so the halo, which reaches 34.2 from the centre, fits
    // inside the 54 available.
    qmfx::ui::setBoundsCentred (*ch.belowLamp, Faceplate::belowLampX, y - Faceplate::lampRise, 108.0f, 108.0f);
    qmfx::ui::setBoundsCentred (*ch.aboveLamp, Faceplate::aboveLampX, y - Faceplate::lampRise, 108.0f, 108.0f);
}

// Picks the needle's level by the chosen meter button: 0 IN, 1 GR, 2 OUT. Reduction is negated, so
// 6 dB of it reads as -6.
float UmbrelEditor::meterValue (int channel) const
{
    const auto& r = readings[(size_t) channel];
    const int mode = qmfx::roundChoiceValue (qmfx::plainValue (processor.getParameters(), umbrel::ids::meter, 1.0f));
    const float headroom = qmfx::plainValue (processor.getParameters(), umbrel::ids::vuHeadroom, 18.0f);
    if (mode == 1)
        return -r.reduction.value();
    // 3.01 dB is the gap between a sine's peak and its RMS; the headroom then shifts the zero
    // point. With 18, a reading of -14.99 shows as 0.
    if (mode == 0)
        return r.input.value() - 3.01f + headroom;
    return r.output.value() - 3.01f + headroom;
}

// Order matters: the readings advance before meterValue() uses them, and each meter gets its power
// state and level before it moves. With snap, meters and lamps jump to their targets instead of
// gliding, and a changed collapsed flag is not picked up.
void UmbrelEditor::tick (float seconds, bool snap)
{
    // A host state restored while the editor is open (or another editor) may have collapsed it.
    if (! snap && processor.collapsed.load() != collapsed)
    {
        collapsed = ! collapsed;
        updateLayout();
    }
    const bool power = powerLever->getValue() > 0.5f;
    auto& engine = processor.getEngine();
    // One latch serves both channels, so both meters light and clear together.
    const bool clip = engine.clipLatch.load() != 0;
    for (size_t i = 0; i < (size_t) channelCount; ++i)
    {
        auto& r = readings[i];
        auto& source = processor.meters[i];
        r.input.next (source.input, seconds);
        r.output.next (source.output, seconds);
        r.reduction.next (source.reduction, seconds);
        r.over.next (processor.overThreshold[i], seconds);
    }
    for (int i = 0; i < channelCount; ++i)
    {
        auto& meter = *meters[(size_t) i];
        meter.ballistics.powered = power;
        if (meter.clipLit != clip)
        {
            meter.clipLit = clip;
            meter.repaint();
        }
        meter.ballistics.levelDb = meterValue (i);
        if (snap)
            meter.setLevel (meter.ballistics.levelDb, power ? 1.0f : 0.0f);
        else
            meter.advance (seconds);
    }

    // A 16 ms tick gives 0.4. Without the cap, a late 60 ms tick would give 1.5 and throw the
    // lamps past their targets.
    const float rate = snap ? 1.0f : juce::jmin (seconds / lampRateSeconds, 1.0f);
    for (int i = 0; i < channelCount; ++i)
    {
        const bool over = isOverThreshold (i);
        auto& ch = channels[(size_t) i];
        // With power on, one lamp of the pair heads for 1 and the other for 0; with it off, both
        // fade out.
        ch.aboveLamp->approachLevel (rate, power && over ? 1.0f : 0.0f);
        ch.belowLamp->approachLevel (rate, power && ! over ? 1.0f : 0.0f);
    }
    powerLamp.approachLevel (1.0f, power ? 1.0f : 0.0f);

    auto light = [power] (auto& buttons)
    {
        for (auto& button : buttons)
            if (button != nullptr && button->lit != power)
            {
                button->lit = power;
                button->repaint();
            }
    };
    light (meterButtons);
    light (stereoModeButtons);
    light (monitorButtons);
    powerLever->repaint();
}

// Derives everything that depends on the view from channelCount and collapsed, so collapsed must
// be set before the call, and a repeated call gives the same layout.
void UmbrelEditor::updateLayout()
{
    const int H = designHeight (channelCount, collapsed);
    const bool full = ! collapsed;
    qmfx::ui::layOutDesignCanvas (content, presetBar, stage, faceplate, bubble, designWidth, H, barHeight);
    faceplate.setMode (channelCount, collapsed);

    // These rectangles must stay equal to meterTop() and meterHeight() in Faceplate.cpp, or the
    // meters slip out of their drawn wells.
    if (channelCount == 1)
        meters[0]->setBounds (790, 46, 100, 174);
    else
    {
        meters[0]->setBounds (790, 40, 100, 166);
        meters[1]->setBounds (790, 222, 100, 166);
        meters[1]->setVisible (full);
    }

    // The full two-channel view shows a second meter ending at 388, so the trim and buttons drop
    // to 405; otherwise they sit at 246. The faceplate's METER CAL legend switches on the same
    // condition.
    const float Y = channelCount == 2 && full ? 405.0f : 246.0f;
    meterCal->setBounds (enclosing (749.0f, Y - 11.0f, 22.0f, 22.0f));
    meterCal->setBubbleAnchor ({ 760.0f, Y - 20.0f });
    for (int i = 0; i < 3; ++i)
    {
        const float x = 800.0f + 45.0f * (float) i;
        meterButtons[(size_t) i]->setBounds (enclosing (x - 18.0f, Y - 9.0f, 36.0f, 18.0f));
        meterButtons[(size_t) i]->setBubbleAnchor ({ x, Y - 20.0f });
    }

    if (channelCount == 2)
    {
        // Relies on the channelCount check above: in mono these pointers are null, and the loops
        // do not test them.
        for (auto* component : channels[1].all())
            component->setVisible (full);
        for (auto& button : stereoModeButtons)
            button->setVisible (full);
        for (auto& button : monitorButtons)
            button->setVisible (full);
    }
    noiseKnob->setVisible (full);
    powerLever->setVisible (full);
    powerLamp.setVisible (full);

    if (collapseButton.on != collapsed)
    {
        collapseButton.on = collapsed;
        collapseButton.repaint();
    }
    const float b = bottomRow (channelCount);
    // Collapsing removes the bottom row, so the button that undoes it moves up to the line of the
    // meter controls, centred at 246.
    collapseButton.setBounds (collapsed ? juce::Rectangle<int> (665, 236, 70, 20) : enclosing (195.0f, b - 10.0f, 70.0f, 20.0f));

    sizer.setBaseSize (designWidth, H);
}

// Reads the processor's flag, since the local copy can lag until the next tick() when something
// else changed it.
void UmbrelEditor::toggleCollapsed() { setCollapsed (! processor.collapsed.load()); }

void UmbrelEditor::setCollapsed (bool c)
{
    // Both flags are written here, so the next tick() sees no difference and does not lay out
    // again.
    processor.collapsed.exchange (c);
    collapsed = c;
    updateLayout();
}

// Only leaves a request for the engine; the clip lamps go out when a later tick() finds clipLatch
// at 0.
void UmbrelEditor::requestClipReset() { processor.getEngine().clipResetRequest.exchange (1); }
