#pragma once

#include "effects/vessarin/ui/BakeliteKnob.h"
#include "effects/vessarin/ui/ChromeLever.h"
#include "effects/vessarin/ui/Faceplate.h"
#include "effects/vessarin/ui/Lamp.h"
#include "effects/vessarin/ui/PeakCounter.h"
#include "effects/vessarin/ui/StepSelector.h"
#include "effects/vessarin/ui/ViewKey.h"
#include "effects/vessarin/ui/VuMeter.h"
#include "tests/vessarin/ui/TestParameters.h"

#include <memory>
#include <vector>

namespace vessarin_ui_test
{
/** Paints a component (and its children) into an image at `scale` physical pixels per logical
    pixel, as a scaled editor would. */
juce::Image paintAt (juce::Component& component, float scale);

/** The reverb's 1200 x 560 content area with the faceplate and every widget at the editor's
    places, on a test processor, showing a lit, playing state. */
class PanelFixture : public juce::Component
{
public:
    explicit PanelFixture (int channelMode);
    ~PanelFixture() override;

    TestProcessor processor;
    vessarin::ui::Faceplate faceplate;
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    std::vector<std::unique_ptr<vessarin::ui::ViewKey>> viewKeys;
    std::vector<std::unique_ptr<vessarin::ui::BakeliteKnob>> knobs;
    std::unique_ptr<vessarin::ui::StepSelector> typeSelector;
    std::unique_ptr<vessarin::ui::StepSelector> decorrelationSelector;
    std::unique_ptr<vessarin::ui::ChromeLever> powerLever;
    vessarin::ui::Lamp powerLamp { 12.0f, juce::Colour (0xffffe2a0), juce::Colour (0xffffb22e), juce::Colour (0xff4a2a08) };
    vessarin::ui::Lamp predelayLamp { 8.0f, juce::Colour (0xffffb0a0), juce::Colour (0xffe5332a), juce::Colour (0xff3a0c08) };
    vessarin::ui::Lamp clipLamps[2] { { 8.0f, juce::Colour (0xffffb0a0), juce::Colour (0xffe5332a), juce::Colour (0xff3a0c08) },
                                      { 8.0f, juce::Colour (0xffffb0a0), juce::Colour (0xffe5332a), juce::Colour (0xff3a0c08) } };
    vessarin::ui::VuMeter meters[2];
    vessarin::ui::PeakCounter peakCounters[2];
};
} // namespace vessarin_ui_test
