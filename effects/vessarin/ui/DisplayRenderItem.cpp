// The decay display as qm_render items: all three panels, each view alone, and unpowered.

#include "effects/vessarin/VessarinAudioProcessor.h"
#include "effects/vessarin/ui/Display.h"
#include "framework/ui/render/RenderRegistry.h"

namespace
{
/** The display at its editor size on a stereo processor's parameters with the given values (the
    defaults otherwise), waiting (at most 20 s) for its measurement so the damping curve is the
    measured one. */
struct DisplayItem : juce::Component
{
    DisplayItem (int view, bool powered, std::initializer_list<std::pair<const char*, float>> values = {})
    {
        for (const auto& [id, value] : values)
            processor.setPlainValue (id, value);
        display.tick();
        setSize (954, 208);
        display.setBounds (getLocalBounds());
        display.setView (view);
        display.setPoweredOn (powered);
        addAndMakeVisible (display);
        for (int i = 0; i < 2000 && display.getAnalysedKey() != display.getDesignKey(); ++i)
            juce::Thread::sleep (10);
    }

    VessarinAudioProcessor processor { qmfx::ChannelLayout::stereo };
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    vessarin::ui::Display display { processor.getParameters(), bubble };
};

const qmrender::Registration all { "vessarin-display", [] { return std::make_unique<DisplayItem> (3, true); } };
const qmrender::Registration damping { "vessarin-display-damping", [] { return std::make_unique<DisplayItem> (0, true); } };
const qmrender::Registration reverb { "vessarin-display-reverb", [] { return std::make_unique<DisplayItem> (1, true); } };
// Every element of the "REVERB" panel: taps above a lower tail, predelay, shaped decay.
const qmrender::Registration shaped { "vessarin-display-shaped", [] {
    return std::make_unique<DisplayItem> (3, true, std::initializer_list<std::pair<const char*, float>> {
        { "tail", -12.0f }, { "predelay", 60.0f }, { "decay", 1.2f }, { "bass_decay", 1.6f }, { "treble_decay", 0.35f },
        { "low_eq_gain", 6.0f }, { "high_eq_gain", -4.0f } });
} };
const qmrender::Registration eq { "vessarin-display-eq", [] { return std::make_unique<DisplayItem> (2, true); } };
const qmrender::Registration off { "vessarin-display-off", [] { return std::make_unique<DisplayItem> (3, false); } };
} // namespace
