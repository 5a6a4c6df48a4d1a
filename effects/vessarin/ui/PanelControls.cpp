/*
 * Creates the panel's widgets, binds them to their parameters and gives them fixed bounds, all in
 * the constructor. Knobs are built from the `knobLayout` rows, while the other positions are
 * written here and have to agree with what the faceplate prints. The channel mode decides whether
 * the second meter set and the decorrelation selector get a place. `addTo` then attaches the
 * finished widgets to a parent, which does not take ownership, so this object must stay alive
 * while they are in use.
 */
#include "effects/vessarin/ui/PanelControls.h"

#include "effects/vessarin/ui/KnobLayout.h"

#include <cmath>
#include <initializer_list>

namespace vessarin::ui
{
namespace
{
// The order is the view index: the editor passes a key's position here straight to `setView`.
const char* const viewCaptions[] = { "DAMPING", "REVERB", "EQ", "ALL" };

Lamp redLamp()
{
    return { 8.0f, juce::Colour (0xffffb0a0), juce::Colour (0xffe5332a), juce::Colour (0xff3a0c08) };
}

// The id must exist in the tree, because the result is returned as a reference; the assertion
// reports a wrong id in debug builds.
juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* parameter = tree.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}
} // namespace

PanelControls::PanelControls (juce::AudioProcessorValueTreeState& tree, int mode, qmfx::ui::ValueBubble& bubble)
    : channelMode (mode),
      powerLamp (12.0f, juce::Colour (0xffffe2a0), juce::Colour (0xffffb22e), juce::Colour (0xff4a2a08)),
      predelayLamp (redLamp()),
      clipLamps { redLamp(), redLamp() },
      meters { VuMeter (mode == 2 ? "L" : ""), VuMeter ("R") }
{
    for (int i = 0; i < numViews; ++i)
    {
        auto& key = viewKeys[(size_t) i];
        key = std::make_unique<ViewKey> (viewCaptions[i]);
        // Keys are 34 tall on a pitch of 46, so their tops are at 70, 116, 162 and 208 with 12
        // between them.
        key->setBounds (1038, 70 + 46 * i, 90, 34);
    }

    for (int k = 0; k < numKnobs; ++k)
    {
        const auto& row = knobLayout[(size_t) k];
        auto& parameter = parameterOf (tree, row.parameterId);
        // Real positions lie in 0 to 1, so -1 marks a knob without a detent.
        float centre = -1.0f;
        if (! std::isnan (row.detent))
        {
            const auto& range = parameter.getNormalisableRange();
            // The table holds the detent in plain units, but the knob takes a position along its
            // travel, so the value goes through the parameter's own range, skew included.
            centre = range.convertTo0to1 (range.snapToLegalValue (row.detent));
        }
        auto& knob = knobs[(size_t) k];
        // The point given for the value bubble is 18 above the knob's rim, for example 404 - 36 -
        // 18 = 350 for the time knob. The editor's `openEntry` uses the same formula.
        knob = std::make_unique<BakeliteKnob> (parameter, bubble,
                                               juce::Point<float> (row.centreX, row.centreY - row.diameter / 2.0f - 18.0f),
                                               row.diameter, centre);
        knob->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        // The extra 22 leaves an 11-unit margin all round: a 44 knob gets a 66 square centred on
        // its row.
        const float side = row.diameter + 22.0f;
        knob->setBounds (juce::Rectangle<float> (row.centreX - side / 2.0f, row.centreY - side / 2.0f, side, side)
                             .getSmallestIntegerContainer());
    }

    // Twelve steps with 2.618 to either side repeat the sweep the faceplate uses for the type
    // names, so the two must change together.
    typeSelector = std::make_unique<StepSelector> (parameterOf (tree, "type"), bubble, juce::Point<float> (165.0f, 370.0f),
                                                   12, 80.0f, 2.618f);
    typeSelector->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    typeSelector->setBounds (114, 349, 102, 102);

    // With one channel the pointer stays null, which `addTo` checks before using it.
    if (channelMode == 2)
    {
        decorrelationSelector = std::make_unique<StepSelector> (parameterOf (tree, "decorrelation"), bubble,
                                                                juce::Point<float> (1046.0f, 464.0f), 7, 28.0f, 2.094f);
        decorrelationSelector->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        decorrelationSelector->setBounds (1025, 473, 42, 42);
    }

    powerLever = std::make_unique<ChromeLever> (parameterOf (tree, "power"), bubble, juce::Point<float> (1104.0f, 462.0f));
    powerLever->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    powerLever->setBounds (1084, 476, 40, 40);

    powerLamp.setBounds (1114, 483, 26, 26);

    // Above and right of the predelay knob, where the faceplate prints its mark.
    for (const auto& row : knobLayout)
        if (juce::String (row.parameterId) == "predelay")
            predelayLamp.setBounds (juce::Rectangle<float> (row.centreX + 27.0f - 10.0f, row.centreY - 24.0f - 10.0f, 20.0f, 20.0f)
                                        .getSmallestIntegerContainer());

    // The row under the meters is packed closely: in stereo the counters cover 1030 to 1072 and
    // 1074 to 1116, between lamps at 1011 to 1029 and 1117 to 1135.
    constexpr int meterX = 1012, meterW = 122;
    if (channelMode == 2)
    {
        meters[0].setBounds (meterX, 308, meterW, 64);
        meters[1].setBounds (meterX, 376, meterW, 64);
        clipLamps[0].setBounds (meterX + 8 - 9, 444, 18, 18);
        clipLamps[1].setBounds (meterX + meterW - 8 - 9, 444, 18, 18);
        peakCounters[0].setBounds (meterX + 61 - 22 - 21, 444, 42, 18);
        peakCounters[1].setBounds (meterX + 61 + 22 - 21, 444, 42, 18);
    }
    else
    {
        // A single taller meter takes the place of the pair. The second meter, lamp and counter
        // still exist but get no bounds.
        meters[0].setBounds (meterX, 318, meterW, 92);
        clipLamps[0].setBounds (meterX + 8 - 9, 444, 18, 18);
        peakCounters[0].setBounds (meterX + 61 - 25, 444, 50, 18);
    }
}

PanelControls::~PanelControls() = default;

void PanelControls::addTo (juce::Component& content)
{
    for (auto& key : viewKeys)
        content.addAndMakeVisible (*key);
    for (auto& knob : knobs)
        content.addAndMakeVisible (*knob);
    content.addAndMakeVisible (*typeSelector);
    if (decorrelationSelector != nullptr)
        content.addAndMakeVisible (*decorrelationSelector);
    content.addAndMakeVisible (*powerLever);

    content.addAndMakeVisible (powerLamp);
    content.addAndMakeVisible (predelayLamp);
    if (channelMode == 2)
        for (auto* c : std::initializer_list<juce::Component*> { &meters[1], &clipLamps[1], &peakCounters[1] })
            content.addAndMakeVisible (c);
    for (auto* c : std::initializer_list<juce::Component*> { &meters[0], &clipLamps[0], &peakCounters[0] })
        content.addAndMakeVisible (c);
}
} // namespace vessarin::ui
