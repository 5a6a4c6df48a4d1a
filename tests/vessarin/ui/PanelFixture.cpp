#include "tests/vessarin/ui/PanelFixture.h"

#include "effects/vessarin/ui/KnobLayout.h"

#include <cmath>

namespace vessarin_ui_test
{
juce::Image paintAt (juce::Component& component, float scale)
{
    const int w = juce::jmax (1, (int) std::ceil ((float) component.getWidth() * scale));
    const int h = juce::jmax (1, (int) std::ceil ((float) component.getHeight() * scale));
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

PanelFixture::PanelFixture (int channelMode)
    : processor (channelMode),
      faceplate (processor.parameters, channelMode),
      meters { vessarin::ui::VuMeter (channelMode == 2 ? "L" : ""), vessarin::ui::VuMeter ("R") }
{
    setSize (1200, 560);
    addAndMakeVisible (faceplate);
    faceplate.setBounds (getLocalBounds());

    const char* captions[] = { "DAMPING", "REVERB", "EQ", "ALL" };
    for (int i = 0; i < 4; ++i)
    {
        auto& key = viewKeys.emplace_back (std::make_unique<vessarin::ui::ViewKey> (captions[i]));
        key->setBounds (1038, 70 + 46 * i, 90, 34);
        key->selected = i == 3;
        addAndMakeVisible (*key);
    }

    for (const auto& row : vessarin::ui::knobLayout)
    {
        auto& p = processor.parameter (row.parameterId);
        float centre = -1.0f;
        if (! std::isnan (row.detent))
        {
            const auto& range = p.getNormalisableRange();
            centre = range.convertTo0to1 (range.snapToLegalValue (row.detent));
        }
        auto& knob = knobs.emplace_back (std::make_unique<vessarin::ui::BakeliteKnob> (
            p, bubble, juce::Point<float> (row.centreX, row.centreY - row.diameter / 2.0f - 18.0f), row.diameter, centre));
        const float side = row.diameter + 22.0f;
        knob->setBounds (juce::Rectangle<float> (row.centreX - side / 2.0f, row.centreY - side / 2.0f, side, side)
                             .getSmallestIntegerContainer());
        addAndMakeVisible (*knob);
    }

    typeSelector = std::make_unique<vessarin::ui::StepSelector> (processor.parameter ("type"), bubble,
                                                                 juce::Point<float> (165.0f, 370.0f), 12, 80.0f, 2.618f);
    typeSelector->setBounds (114, 349, 102, 102);
    addAndMakeVisible (*typeSelector);

    if (channelMode == 2)
    {
        decorrelationSelector = std::make_unique<vessarin::ui::StepSelector> (
            processor.parameter ("decorrelation"), bubble, juce::Point<float> (1046.0f, 464.0f), 7, 28.0f, 2.094f);
        decorrelationSelector->setBounds (1025, 473, 42, 42);
        addAndMakeVisible (*decorrelationSelector);
    }

    powerLever = std::make_unique<vessarin::ui::ChromeLever> (processor.parameter ("power"), bubble,
                                                              juce::Point<float> (1104.0f, 462.0f));
    powerLever->setBounds (1084, 476, 40, 40);
    addAndMakeVisible (*powerLever);

    powerLamp.setBounds (1114, 483, 26, 26);
    powerLamp.brightness = 1.0f;
    addAndMakeVisible (powerLamp);
    predelayLamp.setBounds (437, 318, 20, 20);
    addAndMakeVisible (predelayLamp);

    if (channelMode == 2)
    {
        meters[0].setBounds (1012, 308, 122, 64);
        meters[1].setBounds (1012, 376, 122, 64);
        clipLamps[0].setBounds (1011, 444, 18, 18);
        clipLamps[1].setBounds (1117, 444, 18, 18);
        peakCounters[0].setBounds (1030, 444, 42, 18);
        peakCounters[1].setBounds (1074, 444, 42, 18);
        for (auto* c : std::initializer_list<juce::Component*> { &meters[1], &clipLamps[1], &peakCounters[1] })
            addAndMakeVisible (c);
        clipLamps[1].brightness = 1.0f;
    }
    else
    {
        meters[0].setBounds (1012, 318, 122, 92);
        clipLamps[0].setBounds (1011, 444, 18, 18);
        peakCounters[0].setBounds (1048, 444, 50, 18);
    }
    for (auto* c : std::initializer_list<juce::Component*> { &meters[0], &clipLamps[0], &peakCounters[0] })
        addAndMakeVisible (c);

    meters[0].setLevel (-3.0f, true);
    meters[1].setLevel (1.5f, true);
    peakCounters[0].peakDb = -4.2f;
    peakCounters[1].peakDb = 0.3f;

    addAndMakeVisible (bubble);
    bubble.setBounds (getLocalBounds());
    bubble.setInterceptsMouseClicks (false, false);
}

PanelFixture::~PanelFixture() = default;
} // namespace vessarin_ui_test
