#pragma once

#include "effects/vessarin/ui/BakeliteKnob.h"
#include "effects/vessarin/ui/ChromeLever.h"
#include "effects/vessarin/ui/Lamp.h"
#include "effects/vessarin/ui/PeakCounter.h"
#include "effects/vessarin/ui/StepSelector.h"
#include "effects/vessarin/ui/ViewKey.h"
#include "effects/vessarin/ui/VuMeter.h"
#include "framework/ui/ValueBubble.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace vessarin::ui
{
/** The reverb's controls and indicators at their places on the 1200 x 560 content area: the four
    view keys, the 17 knobs of knobLayout, the type selector, the decorrelation selector (stereo
    build only), the power lever, the power, predelay and clip lamps, the VU meters and the peak
    counters. The editor and the panel preview both lay the panel out with it; each adds its own
    behaviour (clicks, state) afterwards. Message thread only. */
class PanelControls
{
public:
    static constexpr int numKnobs = 17;
    static constexpr int numViews = 4;

    /** Makes every control on the parameters (which hold the reverb's ids) and places it; the
        value bubble shows their values. `channelMode` is 2 (stereo) or 1 (mono). */
    PanelControls (juce::AudioProcessorValueTreeState& parameters, int channelMode, qmfx::ui::ValueBubble& bubble);
    ~PanelControls();

    /** Adds every control visible to `content` in painting order (the keys, knobs, selectors and
        lever, then the lamps and meters); the mono build's right meter, lamp and counter stay out. */
    void addTo (juce::Component& content);

    const int channelMode;
    std::array<std::unique_ptr<ViewKey>, numViews> viewKeys;
    std::array<std::unique_ptr<BakeliteKnob>, numKnobs> knobs;
    std::unique_ptr<StepSelector> typeSelector;
    std::unique_ptr<StepSelector> decorrelationSelector; // null in the mono build
    std::unique_ptr<ChromeLever> powerLever;
    Lamp powerLamp;
    Lamp predelayLamp;
    std::array<Lamp, 2> clipLamps;
    std::array<VuMeter, 2> meters;
    std::array<PeakCounter, 2> peakCounters;

    JUCE_DECLARE_NON_COPYABLE (PanelControls)
};
} // namespace vessarin::ui
