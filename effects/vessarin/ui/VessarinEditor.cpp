#include "effects/vessarin/ui/VessarinEditor.h"

#include "effects/vessarin/PresetFiles.h"
#include "effects/vessarin/ui/KnobLayout.h"

#include <cmath>
#include <initializer_list>

namespace
{
constexpr juce::uint32 backgroundColour = 0xff17120d;
constexpr juce::uint32 bubbleColour = 0xffffe2a0;

constexpr double meterSeconds = 0.3;     // time constant of the VU average
constexpr float vuOffsetDb = 18.0f;      // 0 VU sits at -18 dBFS RMS
constexpr float vuFloorDb = -60.0f;
constexpr float noPeakDb = -200.0f;
constexpr float clipDb = -0.001f;        // a peak this close to full scale counts as a clip
constexpr float lampStep = 0.001f;       // brightness change worth a repaint

const char* const viewCaptions[] = { "DAMPING", "REVERB", "EQ", "ALL" };

vessarin::ui::Lamp redLamp()
{
    return { 8.0f, juce::Colour (0xffffb0a0), juce::Colour (0xffe5332a), juce::Colour (0xff3a0c08) };
}

juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* parameter = tree.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

float peakDbOf (float peak)
{
    return peak > 1.0e-8f ? 20.0f * std::log10 (peak) : noPeakDb;
}
} // namespace

qmfx::ui::BarTheme VessarinEditor::theme()
{
    return { juce::Colour (0xfff1e9d6), juce::Colour (0xffffb22e), juce::Colour (0xffffe2a0),
             "VESSARIN REVERB  MONO", "VESSARIN REVERB  STEREO" };
}

VessarinEditor::VessarinEditor (VessarinAudioProcessor& processorIn)
    : juce::AudioProcessorEditor (processorIn),
      processor (processorIn),
      channelMode (processorIn.getChannelMode()),
      lookAndFeel (theme()),
      presetBar (processorIn, theme(), channelMode),
      faceplate (processorIn.getParameters(), channelMode),
      bubble (juce::Colour (bubbleColour)),
      display (processorIn.getParameters(), bubble),
      powerLamp (12.0f, juce::Colour (0xffffe2a0), juce::Colour (0xffffb22e), juce::Colour (0xff4a2a08)),
      predelayLamp (redLamp()),
      clipLamps { redLamp(), redLamp() },
      meters { vessarin::ui::VuMeter (channelMode == 2 ? "L" : ""), vessarin::ui::VuMeter ("R") },
      sizer (*this, processorIn.getEditorScale(), vessarin::presetStore(), designWidth, designHeight)
{
    predelayValue = processor.getParameters().getRawParameterValue ("predelay");
    faceplate.setInterceptsMouseClicks (false, false);
    bubble.setInterceptsMouseClicks (false, false);

    setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (root);
    root.addAndMakeVisible (presetBar);
    root.addAndMakeVisible (content);
    content.addAndMakeVisible (faceplate);
    content.addAndMakeVisible (display);
    display.setBounds (74, 52, 954, 208);

    buildControls();
    placeIndicators();

    for (auto& meter : meters)
        meter.onClick = [this] { resetPeaks(); };
    peakCounters[1].onClick = [this] { resetPeaks(); };
    peakCounters[0].onClick = peakCounters[1].onClick;
    clipLamps[1].onClick = [this] { resetPeaks(); };
    clipLamps[0].onClick = clipLamps[1].onClick;

    // The bubble paints above every control; the value entry opens above it.
    content.addAndMakeVisible (bubble);
    bubble.setInterceptsMouseClicks (false, false);
    valueEntry.applyStyle (juce::Colour (0xff120d09), juce::Colour (0xfff1e9d6), juce::Colour (0xffffb22e), 13.0f);
    content.addChildComponent (valueEntry);

    root.setBounds (0, 0, designWidth, designHeight);
    presetBar.setBounds (0, 0, designWidth, barHeight);
    content.setBounds (0, barHeight, designWidth, designHeight - barHeight);
    faceplate.setBounds (content.getLocalBounds());
    bubble.setBounds (content.getLocalBounds());

    sizer.open();

    const int view = juce::jlimit (0, VessarinAudioProcessor::maxView, processor.getView());
    processor.setView (view);
    display.setView (view);

    update (0.0f);
    update (0.0f);
    frameTick.start();
}

void VessarinEditor::buildControls()
{
    auto& tree = processor.getParameters();

    for (int i = 0; i < numViews; ++i)
    {
        auto& key = viewKeys[(size_t) i];
        key = std::make_unique<vessarin::ui::ViewKey> (viewCaptions[i]);
        key->setBounds (1038, 70 + 46 * i, 90, 34);
        key->onClick = [this, i] { setView (i); };
        content.addAndMakeVisible (*key);
    }

    for (int k = 0; k < numKnobs; ++k)
    {
        const auto& row = vessarin::ui::knobLayout[(size_t) k];
        auto& parameter = parameterOf (tree, row.parameterId);
        float centre = -1.0f;
        if (! std::isnan (row.detent))
        {
            const auto& range = parameter.getNormalisableRange();
            centre = range.convertTo0to1 (range.snapToLegalValue (row.detent));
        }
        auto& knob = knobs[(size_t) k];
        knob = std::make_unique<vessarin::ui::BakeliteKnob> (
            parameter, bubble, juce::Point<float> (row.centreX, row.centreY - row.diameter / 2.0f - 18.0f),
            row.diameter, centre);
        knob->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        const float side = row.diameter + 22.0f;
        knob->setBounds (juce::Rectangle<float> (row.centreX - side / 2.0f, row.centreY - side / 2.0f, side, side)
                             .getSmallestIntegerContainer());
        knob->onDoubleClick = [this, k] { openEntry (k); };
        content.addAndMakeVisible (*knob);
    }

    typeSelector = std::make_unique<vessarin::ui::StepSelector> (parameterOf (tree, "type"), bubble,
                                                                 juce::Point<float> (165.0f, 370.0f), 12, 80.0f, 2.618f);
    typeSelector->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    typeSelector->setBounds (114, 349, 102, 102);
    content.addAndMakeVisible (*typeSelector);

    if (channelMode == 2)
    {
        decorrelationSelector = std::make_unique<vessarin::ui::StepSelector> (
            parameterOf (tree, "decorrelation"), bubble, juce::Point<float> (1046.0f, 464.0f), 7, 28.0f, 2.094f);
        decorrelationSelector->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        decorrelationSelector->setBounds (1025, 473, 42, 42);
        content.addAndMakeVisible (*decorrelationSelector);
    }

    powerLever = std::make_unique<vessarin::ui::ChromeLever> (parameterOf (tree, "power"), bubble,
                                                              juce::Point<float> (1104.0f, 462.0f));
    powerLever->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    powerLever->setBounds (1084, 476, 40, 40);
    content.addAndMakeVisible (*powerLever);
}

void VessarinEditor::placeIndicators()
{
    powerLamp.setBounds (1114, 483, 26, 26);
    content.addAndMakeVisible (powerLamp);

    // Above and right of the predelay knob, where the faceplate prints its mark.
    for (const auto& row : vessarin::ui::knobLayout)
        if (juce::String (row.parameterId) == "predelay")
            predelayLamp.setBounds (juce::Rectangle<float> (row.centreX + 27.0f - 10.0f, row.centreY - 24.0f - 10.0f, 20.0f, 20.0f)
                                        .getSmallestIntegerContainer());
    content.addAndMakeVisible (predelayLamp);

    constexpr int meterX = 1012, meterW = 122;
    if (channelMode == 2)
    {
        meters[0].setBounds (meterX, 308, meterW, 64);
        meters[1].setBounds (meterX, 376, meterW, 64);
        clipLamps[0].setBounds (meterX + 8 - 9, 444, 18, 18);
        clipLamps[1].setBounds (meterX + meterW - 8 - 9, 444, 18, 18);
        peakCounters[0].setBounds (meterX + 61 - 22 - 21, 444, 42, 18);
        peakCounters[1].setBounds (meterX + 61 + 22 - 21, 444, 42, 18);
        for (auto* c : std::initializer_list<juce::Component*> { &meters[1], &clipLamps[1], &peakCounters[1] })
            content.addAndMakeVisible (c);
    }
    else
    {
        meters[0].setBounds (meterX, 318, meterW, 92);
        clipLamps[0].setBounds (meterX + 8 - 9, 444, 18, 18);
        peakCounters[0].setBounds (meterX + 61 - 25, 444, 50, 18);
    }
    for (auto* c : std::initializer_list<juce::Component*> { &meters[0], &clipLamps[0], &peakCounters[0] })
        content.addAndMakeVisible (c);
}

VessarinEditor::~VessarinEditor()
{
    frameTick.stop();
    setLookAndFeel (nullptr);
}

void VessarinEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void VessarinEditor::resized()
{
    sizer.editorResized();
    const float s = (float) getWidth() / (float) designWidth;
    root.setTransform (juce::AffineTransform::scale (s, s));
}

void VessarinEditor::update (float dt)
{
    update (dt, processor.takeMeterReading());
}

void VessarinEditor::update (float dt, const VessarinAudioProcessor::MeterReading& reading)
{
    const bool poweredOn = powerLever->getValue() > 0.5f;
    const float c = dt > 0.0f ? 1.0f - (float) std::exp (-(double) dt / meterSeconds) : 0.0f;

    // The mono build meters its one channel on both sides.
    const std::array<float, 2> m { reading.meanSquare[0], channelMode == 2 ? reading.meanSquare[1] : reading.meanSquare[0] };
    const float leftPeakDb = peakDbOf (reading.peak[0]);
    const std::array<float, 2> peakDb { leftPeakDb, channelMode == 2 ? peakDbOf (reading.peak[1]) : leftPeakDb };

    for (size_t ch = 0; ch < 2; ++ch)
    {
        meanSquare[ch] += (m[ch] - meanSquare[ch]) * c;
        vuDb[ch] = meanSquare[ch] > 1.0e-12f ? 10.0f * std::log10 (meanSquare[ch]) + vuOffsetDb : vuFloorDb;

        peakHoldDb[ch] = juce::jmax (peakHoldDb[ch], peakDb[ch]);
        if (peakDb[ch] >= clipDb)
            clipLatched[ch] = true;

        meters[ch].setLevel (vuDb[ch], poweredOn);

        auto& counter = peakCounters[ch];
        if (! (counter.peakDb == peakHoldDb[ch]) || counter.lit != poweredOn)
        {
            counter.peakDb = peakHoldDb[ch];
            counter.lit = poweredOn;
            counter.repaint();
        }

        setBrightness (clipLamps[ch], poweredOn && clipLatched[ch] ? 1.0f : 0.0f);
    }

    setBrightness (powerLamp, poweredOn ? 1.0f : 0.0f);
    const float predelayMs = predelayValue != nullptr ? predelayValue->load() : 0.0f;
    setBrightness (predelayLamp, poweredOn && predelayMs < 0.0f ? 1.0f : 0.0f);

    for (int i = 0; i < numViews; ++i)
    {
        auto& key = *viewKeys[(size_t) i];
        const bool selected = display.getView() == i;
        if (key.selected != selected || key.powered != poweredOn)
        {
            key.selected = selected;
            key.powered = poweredOn;
            key.repaint();
        }
    }

    display.setPoweredOn (poweredOn);
    display.tick();
    presetBar.refresh();
}

void VessarinEditor::setBrightness (vessarin::ui::Lamp& lamp, float brightness)
{
    if (std::abs (lamp.brightness - brightness) > lampStep)
    {
        lamp.brightness = brightness;
        lamp.repaint();
    }
}

void VessarinEditor::openEntry (int index)
{
    index = juce::jlimit (0, numKnobs - 1, index);
    const auto& row = vessarin::ui::knobLayout[(size_t) index];
    const juce::Point<float> anchor (row.centreX, row.centreY - row.diameter / 2.0f - 18.0f);
    valueEntry.showFor (knobs[(size_t) index]->getParameter(), anchor, 86.0f, 20.0f);
}

void VessarinEditor::setView (int view)
{
    view = juce::jlimit (0, VessarinAudioProcessor::maxView, view);
    processor.setView (view);
    display.setView (view);
    update (0.0f);
}

void VessarinEditor::resetPeaks()
{
    peakHoldDb = { noPeakDb, noPeakDb };
    clipLatched = { false, false };
    update (0.0f);
}
