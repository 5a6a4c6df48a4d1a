#pragma once

#include "effects/vessarin/ui/Faceplate.h"
#include "effects/vessarin/ui/PanelControls.h"
#include "framework/ui/ValueBubble.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vessarin::ui
{
/** The reverb's 1200 x 560 content area with the faceplate and every control at the editor's
    places on a parameter tree, showing a lit, playing state (the ALL key, meters near and over
    0 VU, peak counters, a latched clip lamp) without a processor behind it: for looking at the
    widgets together (qm_render) and for the widget tests. Message thread only. */
class PanelPreview : public juce::Component
{
public:
    /** `parameters` holds the reverb's parameter ids; `channelMode` is 2 (stereo) or 1 (mono). */
    PanelPreview (juce::AudioProcessorValueTreeState& parameters, int channelMode);
    ~PanelPreview() override;

    Faceplate faceplate;
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    PanelControls controls;
};
} // namespace vessarin::ui
