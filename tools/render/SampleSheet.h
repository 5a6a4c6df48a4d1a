#pragma once

#include "framework/ui/FamilyLookAndFeel.h"
#include "framework/ui/ValueBubble.h"
#include "framework/ui/ValueEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qmrender
{
/** One page of the family style: screws, mark badges, shadows, the value bubble, the value entry,
    text buttons under the family look-and-feel and the two faces at the family sizes. */
class SampleSheet : public juce::Component
{
public:
    static constexpr int width = 960;
    static constexpr int height = 660;

    SampleSheet();
    ~SampleSheet() override;

    void paint (juce::Graphics& g) override;

private:
    qmfx::ui::FamilyLookAndFeel lookAndFeel;
    juce::AudioParameterFloat demoParameter;
    juce::TextButton plainButton { "SAVE" }, litButton { "A/B" };
    qmfx::ui::ValueEntry entry;
    qmfx::ui::ValueBubble bubble;
};
} // namespace qmrender
