#pragma once

#include "effects/vessarin/ui/BakeliteKnob.h"
#include "effects/vessarin/ui/ChromeLever.h"
#include "effects/vessarin/ui/Faceplate.h"
#include "effects/vessarin/ui/Lamp.h"
#include "effects/vessarin/ui/PeakCounter.h"
#include "effects/vessarin/ui/StepSelector.h"
#include "effects/vessarin/ui/ViewKey.h"
#include "effects/vessarin/ui/VuMeter.h"
#include "framework/ui/ValueBubble.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace vessarin::ui
{
/** The reverb's 1200 x 560 content area with the faceplate and every widget at the editor's
    places on a parameter tree, showing a lit, playing state (meters near and over 0 VU, peak
    counters, a latched clip lamp) without a processor behind it: for looking at the widgets
    together (qm_render) and for the widget tests. Message thread only. */
class PanelPreview : public juce::Component
{
public:
    /** `parameters` holds the reverb's parameter ids; `channelMode` is 2 (stereo) or 1 (mono). */
    PanelPreview (juce::AudioProcessorValueTreeState& parameters, int channelMode);
    ~PanelPreview() override;

    Faceplate faceplate;
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    std::vector<std::unique_ptr<ViewKey>> viewKeys;
    std::vector<std::unique_ptr<BakeliteKnob>> knobs;
    std::unique_ptr<StepSelector> typeSelector;
    std::unique_ptr<StepSelector> decorrelationSelector;
    std::unique_ptr<ChromeLever> powerLever;
    Lamp powerLamp { 12.0f, juce::Colour (0xffffe2a0), juce::Colour (0xffffb22e), juce::Colour (0xff4a2a08) };
    Lamp predelayLamp { 8.0f, juce::Colour (0xffffb0a0), juce::Colour (0xffe5332a), juce::Colour (0xff3a0c08) };
    Lamp clipLamps[2] { { 8.0f, juce::Colour (0xffffb0a0), juce::Colour (0xffe5332a), juce::Colour (0xff3a0c08) },
                        { 8.0f, juce::Colour (0xffffb0a0), juce::Colour (0xffe5332a), juce::Colour (0xff3a0c08) } };
    VuMeter meters[2];
    PeakCounter peakCounters[2];
};
} // namespace vessarin::ui
